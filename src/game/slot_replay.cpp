// Slot file operations that answer from the recording under replay.
#include "game/slot_replay.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "game/player.h"
#include "platform/data_dir.h"
#include "platform/recording.h"

namespace {

// Descriptors no file has, for the slot read and the save under way.
enum { READ_FD = 1 << 30, WRITE_FD = READ_FD + 1 };

// The unread rest of the slot opened last. It points into the record replay_slot() handed out and
// is not owned here; opening another slot replaces it.
const uint8_t *slot_bytes = nullptr;
size_t slot_left = 0;

// The slot's digit in "DURNAK3.DAT" and in its temporary files' names.
int digit_of(const char *path) {
    // Expects a bare file name: "DURNAK" fills indexes 0 to 5, so "DURNAK3.DAT" gives 3.
    return path[6] - '0';
}

// The recorded end of a save is settled here: one that was not kept fails at opening, and all
// later steps report success.
int replay_open_new(const char *path) {
    if (replay_save_kept(digit_of(path))) return WRITE_FD;
    errno = EACCES;
    return -1;
}

int replay_open_read(const char *path) {
    const uint8_t *record = nullptr;
    switch (replay_slot(digit_of(path), &record)) {
    case REC_SLOT_EMPTY: errno = ENOENT; return -1;
    case REC_SLOT_REFUSED: errno = EACCES; return -1;
    case REC_SLOT_RECORD: break;
    }
    slot_bytes = record;
    slot_left = RECORDING_SLOT_BYTES;
    return READ_FD;
}

long replay_write(int, const void *, size_t size) {
    return static_cast<long>(size);
}

long replay_read(int, void *data, size_t size) {
    // Works like a file: asking for 1000 bytes of a 932-byte record yields 932, then 0 at the end.
    size_t count = size < slot_left ? size : slot_left;
    std::memcpy(data, slot_bytes, count);
    slot_bytes += count;
    slot_left -= count;
    return static_cast<long>(count);
}

int replay_done(int) {
    return 0;
}
int replay_set_mode(int, unsigned) {
    return 0;
}
int replay_rename(const char *, const char *) {
    return 0;
}
int replay_path_done(const char *) {
    return 0;
}

} // namespace

// Entries follow the member order of SlotFileOps; replay_done serves flush and close,
// replay_path_done serves flush_dir and remove.
const SlotFileOps SLOT_FILE_REPLAY = {replay_open_new,  replay_open_read, replay_write, replay_read,
                                      replay_done,      replay_set_mode,  replay_done,  replay_rename,
                                      replay_path_done, replay_path_done};

bool slot_replay_accepts(const uint8_t *record) {
    GameRecord loaded;
    static_assert(sizeof loaded == RECORDING_SLOT_BYTES, "a slot holds one record");
    // Copied into a real GameRecord, since the bytes need not be aligned for one.
    std::memcpy(&loaded, record, sizeof loaded);
    return player_record_is_valid(&loaded) != 0;
}

bool slot_replay_begin(const char *path, const ReplayOptions &options) {
    Recording recording;
    std::string error;
    // Nothing global has changed yet, so a refusal leaves the slot operations as they were.
    if (!recording_read_file(path, slot_replay_accepts, &recording, &error)) {
        std::fprintf(stderr, "%s: cannot replay %s: %s\n", options.program, path, error.c_str());
        return false;
    }
    if (recording.data_fingerprint != data_dir_fingerprint())
        std::fprintf(stderr, "%s: %s was made with other data files: its pictures may differ\n",
                     options.program, path);
    // The recording is moved away here, so its fingerprint has to be compared before.
    replay_begin(std::move(recording), options);
    slot_file_set_ops(&SLOT_FILE_REPLAY);
    return true;
}
