// How the game ended: the cause of the last stamina lost, where the character died, or the save or quit.
#include "game/ending.h"

#include "scenes/building.h"
#include "scenes/class.h"

static Ending ending;

void ending_reset() {
    ending = Ending();
}

void ending_note_harm(const GameRecord *record, const std::string &cause) {
    if (record->stamina <= 0 && ending.cause.empty()) ending.cause = cause;
}

void ending_revived() {
    ending.cause.clear();
}

void ending_died(const GameRecord *record) {
    ending.how = ENDING_DIED;
    ending.place = ending_place(record);
}

void ending_saved(int slot, bool kept) {
    if (!kept) {
        ending.failed_slot = slot;
        return;
    }
    ending.how = ENDING_SAVED;
    ending.saved_slot = slot;
}

void ending_quit() {
    ending.how = ENDING_QUIT;
}

const Ending &ending_now() {
    return ending;
}

std::string ending_place(const GameRecord *record) {
    int index = record->scene_index;
    if (index < 0 || index >= SCENE_STACK_SIZE) return "somewhere unknown";
    switch (record->scenes[index].kind) {
    case KIND_OVERLAND: return "on the overland map";
    case KIND_WOODS: return "in a woods";
    case KIND_SWAMP: return "in a swamp";
    case KIND_LAIR: return "in the lair";
    case KIND_TEMPLE: return "in the temple";
    case KIND_TOWER: {
        // Counted as the floor's own title shows it: the ground floor is "Floor 1".
        int floor = TOWER_GROUND_LEVEL - 1;
        for (int i = index - 1; i >= 0 && record->scenes[i].kind == KIND_TOWER; i--)
            floor++;
        return "on the tower's floor " + std::to_string(floor);
    }
    default: return "somewhere unknown";
    }
}
