// The status panel in words: where its values stand and what they are called when they are said.
#pragma once

#include "platform/narration.h"

enum { PLAYER_PANEL_FIELD_COUNT = 7 };
extern const NarrationField PLAYER_PANEL_FIELDS[PLAYER_PANEL_FIELD_COUNT];
