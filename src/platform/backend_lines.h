// The terminal in plain lines, for a screen reader or a braille display (durnak --screen-reader).
#pragma once

#include "platform/hw.h"

// Says what platform/narration makes of the game; the status panel's values by the names given to
// narration_use_fields.
extern const HwBackend LINES_BACKEND;
