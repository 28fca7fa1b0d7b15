// The player's choice of how the windows enlarge the picture (F10: sharp fit or the whole factor), kept
// in a small file of its own under $XDG_CONFIG_HOME/durnak/ (~/.config/durnak/ when that is unset).
#pragma once

#include <string>

#include "platform/scale.h"

// The file's path, or "" where there is no home to keep it in.
std::string view_config_path();

// The choice kept in the file, into *mode; false when there is none. A file that cannot be read or does
// not say one of the two is left as it is and ignored, with one line on standard error.
bool view_config_load(ScaleMode *mode);

// Keeps the choice, replacing the file whole; false, with one line on standard error, when it cannot.
bool view_config_save(ScaleMode mode);

// The mode for a space of w x h: the choice kept, or the default rule where there is none.
ScaleMode view_config_mode(int w, int h);
