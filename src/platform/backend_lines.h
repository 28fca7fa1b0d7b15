// The terminal in plain lines, for a screen reader or a braille display (durnak --screen-reader).
#pragma once

#include "platform/hw.h"
#include "platform/narration.h"

extern const HwBackend LINES_BACKEND;

// The values of the status panel to say by name (kept, not copied); set before the back end starts.
void lines_set_fields(const NarrationField *fields, int count);
