// The page's save slots as the game sees them: each save is kept by the page's storage before it
// counts, and each load reads the slot as the page stores it at that moment.
#pragma once

// Puts the page's slot operations under the game's; web_slots_detach() puts the real ones back.
void web_slots_attach();
void web_slots_detach();
