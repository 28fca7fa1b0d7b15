// The player's choice of how the windows enlarge the picture (F10: sharp fit or the whole factor), kept
// in a small file of its own under $XDG_CONFIG_HOME/durnak/ (~/.config/durnak/ when that is unset),
// with the palette and the more time the player keeps there.
#pragma once

#include <string>

#include "platform/palette.h"
#include "platform/scale.h"

// The settings the file keeps beside the view, each where the file has it.
struct ViewSettings {
    bool has_scaling = false;
    ScaleMode scaling = SCALE_SHARP;
    bool has_palette = false;
    Palette palette = PALETTE_DEFAULT;
    bool has_more_time = false;
    int more_time = 1; // 2, 3 or 5 times as long, or 0: untimed
};

// The file's path, or "" where there is no home to keep it in.
std::string view_config_path();

// The choice kept in the file, into *mode; false when there is none. A file that cannot be read or does
// not say one of the two is left as it is and ignored, with one line on standard error.
bool view_config_load(ScaleMode *mode);

// Every setting the file keeps; false when there is no file. A file that cannot be read or says anything
// but these settings is left as it is and ignored whole, with one line on standard error (an older
// build, which knows scaling= alone, ignores a file that holds the others).
bool view_config_read(ViewSettings *settings);
// The factor a more-time value gives ("2", "3", "5"; "untimed": 0); false for any other.
bool view_config_more_time(const std::string &value, int *factor);

// Keeps the choice, replacing the file whole with the other settings it held; false, with one line on
// standard error, when it cannot.
bool view_config_save(ScaleMode mode);

// The mode for a space of w x h: the choice kept, or the default rule where there is none.
ScaleMode view_config_mode(int w, int h);
