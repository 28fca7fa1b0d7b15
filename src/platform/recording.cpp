// The recording layer: writes a game's events as they happen, or plays them back through the back end.
#include "platform/recording.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "platform/exit_status.h"
#include "platform/hw.h"
#include "platform/recording_pace.h"

namespace {

// Stands between the game and the back end and either writes down what reaches the game or feeds
// it back from a recording. While recording, only the seed clock is wrapped; the other events come
// from the recording_ calls, each ending in write_event. In a replay the poll, the clocks and the
// wait are replaced, and the recorded events are taken strictly in order through take and
// next_event. A game that asks for something else than the next event, or whose record has another
// hash, ends the program with status 4. The mode decides which half acts, and beginning either one
// first stops the other.
enum Mode { MODE_NONE, MODE_RECORD, MODE_REPLAY };

Mode mode = MODE_NONE;
HwBackend real; // the started back end's own table, under the layer

// ---- Recording ----
RecordingOptions rec;
bool write_failed = false;
bool made = false; // the recording has been made (or its making tried) and its head written
std::string stopped_reason;
// Where the last whole line ends in the file, for a write that comes up short; -1 where the recording
// is no file that can be cut (a pipe).
off_t whole_end = -1;
uint32_t whole_lines = 0;
uint32_t wait_start = 0;

void say_stop(const std::string &why) {
    write_failed = true;
    stopped_reason = why;
    if (rec.say_stop_at_once) std::fprintf(stderr, "%s: %s\n", rec.program, why.c_str());
}

void write_line(const std::string &line) {
    if (rec.fd < 0 || write_failed) return;
    // One write a line, so that a game killed at any moment leaves whole lines.
    const char *data = line.data();
    size_t left = line.size();
    while (left > 0) {
        ssize_t written = write(rec.fd, data, left);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            std::string reason = written < 0 ? std::strerror(errno) : "nothing was written";
            // A line cut short would have the whole recording refused: it ends at its last whole line.
            if (left < line.size() && whole_end >= 0 && ftruncate(rec.fd, whole_end) != 0)
                reason += ", and its last line is cut short";
            say_stop("the recording stopped after line " + std::to_string(whole_lines) + " (" + reason +
                     "): it replays up to there");
            return;
        }
        data += written;
        left -= static_cast<size_t>(written);
    }
    if (whole_end >= 0) whole_end += static_cast<off_t>(line.size());
    for (char c : line)
        whole_lines += c == '\n';
}

// The recording is made and its head written: at once where its descriptor is given, else once the
// game shows its title.
void make_recording() {
    made = true;
    if (rec.fd < 0 && rec.open) {
        std::string error;
        rec.fd = rec.open(&error);
        if (rec.fd < 0) say_stop("this game could not be recorded (" + error + ")");
    }
    if (rec.fd < 0) return;
    whole_end = lseek(rec.fd, 0, SEEK_CUR);
    write_line(rec.header);
}

void write_event(const RecordingEvent &event, const void *slot_record = nullptr) {
    if (!made) make_recording();
    write_line(recording_line(event, static_cast<const uint8_t *>(slot_record)));
}

uint32_t recorded_seed_clock() {
    RecordingEvent event;
    event.kind = REC_CLOCK;
    // A given seed counts up with each reading: 7 gives 7, then 8, then 9. The value written is
    // the one returned, so a replay can hand the game the same numbers.
    event.value = rec.seed_given ? rec.seed++ : real.seed_clock();
    write_event(event);
    return event.value;
}

void record_layer(HwBackend *table) {
    // The copy must come before the change below, or recorded_seed_clock would call itself through
    // real.
    real = *table;
    table->seed_clock = recorded_seed_clock;
}

uint32_t elapsed_ms() {
    // Unsigned subtraction stays right when the clock wraps: from 0xFFFFFFF0 to 0x10 is 32 ms.
    // Without a clock every wait is written as 0.
    return rec.now_ms ? rec.now_ms() - wait_start : 0;
}

// ---- Replaying ----
Recording played;
ReplayOptions replay_options;
size_t next_event = 0;
bool key_ready = false; // the next poll hands over the next key: every other one answers "no key"
// The time the game sees in a replay. It moves by clock readings, timeouts and paced waits, not by
// real time.
uint32_t virtual_ms = 0;

enum { TIMEOUT_JUMP_MS = 10000 };

// Flushes the game's output first, so that it comes before the message. The program exits even if
// on_stop returns.
[[noreturn]] void stop(int status, const std::string &why) {
    std::fflush(stdout);
    if (replay_options.on_stop)
        replay_options.on_stop(status, why);
    else if (!why.empty())
        std::fprintf(stderr, "%s\n", why.c_str());
    std::exit(status);
}

void stopped_by_player(int status) {
    stop(status, "");
}

const char *what_the_game_does(RecordingKind kind) {
    switch (kind) {
    case REC_CLOCK: return "read the seed clock";
    case REC_KEY:
    case REC_TIMEOUT: return "waited for a key";
    case REC_SLOT: return "read a slot";
    case REC_SAVE: return "saved";
    case REC_CHECK: return "had saved";
    case REC_END: return "ended";
    }
    return "?";
}

// Cuts the line to 40 characters, since one holding a slot's record can be long.
std::string what_stands(const RecordingEvent &event) {
    std::string line = recording_line(event, played.slot_bytes.data() + event.bytes_at);
    line.pop_back();
    return line.size() > 40 ? line.substr(0, 40) + "..." : line;
}

// Runs at exit, maybe after recording_stop, which leaves replay_options as they were.
void say_end_unchecked() {
    std::fprintf(stderr, "%s: the recording stops before the end of its game: that end was not checked\n",
                 replay_options.program);
}

[[noreturn]] void went_another_way(const std::string &game_did) {
    const RecordingEvent &event = played.events[next_event];
    stop(EXIT_STATUS_REPLAY_DIVERGED, std::string(replay_options.program) +
                                          ": the replay went another way than the recorded game at line " +
                                          std::to_string(event.line) + ": the game " + game_did +
                                          ", the recording has \"" + what_stands(event) + "\"");
}

// The next event, which must be of one of the kinds the game asks for (a and b).
const RecordingEvent &take(RecordingKind a, RecordingKind b) {
    if (next_event >= played.events.size()) stop(EXIT_STATUS_INPUT_ENDED, "recording ended");
    const RecordingEvent &event = played.events[next_event];
    if (event.kind != a && event.kind != b) went_another_way(what_the_game_does(a));
    next_event++;
    return event;
}

// Recorded keys 65 and 66 come out over four polls as 0, 65, 0, 66; an event is taken only on the
// second poll of each pair.
int replay_poll_key() {
    if (!key_ready) {
        key_ready = true;
        return 0;
    }
    key_ready = false;
    const RecordingEvent &event = take(REC_KEY, REC_TIMEOUT);
    if (replay_options.paced) pace_until(event.ms);
    if (event.kind == REC_KEY) return static_cast<int>(event.value);
    // A recorded timeout answers "no key" and moves the game's clock 10 seconds on without any
    // real waiting.
    virtual_ms += TIMEOUT_JUMP_MS;
    return 0;
}

int32_t replay_clock() {
    uint32_t now = virtual_ms;
    // Each reading moves the time on, so a loop that watches the clock ends without real waiting:
    // 500 ms pass in 50 readings.
    virtual_ms += 10;
    return static_cast<int32_t>(now);
}

uint32_t replay_seed_clock() {
    return take(REC_CLOCK, REC_CLOCK).value;
}

// The waits between clock readings (a message's delay) show the game at its pace; the waits of a
// prompt end at once, the pace of their keys being kept by the poll.
void replay_wait(int32_t ms, bool wake_on_key) {
    if (!replay_options.paced || wake_on_key || ms <= 0) return;
    pace_pause(static_cast<uint32_t>(ms));
    // The time really paused is added to the game's clock, so that the two keep together.
    virtual_ms += static_cast<uint32_t>(ms);
}

void replay_layer(HwBackend *table) {
    real = *table;
    table->poll_key = replay_poll_key;
    table->clock = replay_clock;
    table->seed_clock = replay_seed_clock;
    table->wait = replay_wait;
    if (replay_options.paced) pace_start(&real, stopped_by_player);
}

void check(const RecordingEvent &event, const void *record, const char *where) {
    uint64_t hash = record ? recording_hash(record, RECORDING_SLOT_BYTES) : 0;
    bool matches = event.kind == REC_END && event.no_record ? record == nullptr
                                                            : record != nullptr && hash == event.hash;
    if (matches) return;
    char shown[24];
    std::snprintf(shown, sizeof shown, "%016llx", static_cast<unsigned long long>(hash));
    stop(EXIT_STATUS_REPLAY_DIVERGED, std::string(replay_options.program) + ": the checkpoint at line " +
                                          std::to_string(event.line) + " (" + where +
                                          ") does not match: the replayed record's hash is " + shown);
}

} // namespace

void recording_begin(const RecordingOptions &options) {
    recording_stop();
    rec = options;
    write_failed = false;
    stopped_reason.clear();
    whole_end = -1;
    whole_lines = 0;
    made = false;
    mode = MODE_RECORD;
    if (rec.fd >= 0) make_recording();
    hw_set_layer(record_layer);
}

bool recording_write_failed() {
    return write_failed;
}

const std::string &recording_stopped_reason() {
    return stopped_reason;
}

int recording_fd() {
    return mode == MODE_RECORD ? rec.fd : -1;
}

void replay_begin(Recording recording, const ReplayOptions &options) {
    recording_stop();
    played = std::move(recording);
    replay_options = options;
    next_event = 0;
    key_ready = false;
    virtual_ms = 0;
    mode = MODE_REPLAY;
    hw_set_layer(replay_layer);
}

bool replay_active() {
    return mode == MODE_REPLAY;
}

// The pointer handed out leads into played and holds only until recording_stop or the next
// replay_begin.
RecordingSlot replay_slot(int digit, const uint8_t **record) {
    const RecordingEvent &event = take(REC_SLOT, REC_SLOT);
    if (static_cast<int>(event.value) != digit) {
        // take has already moved past this event; stepping back lets the message name it.
        next_event--;
        went_another_way("read slot " + std::to_string(digit));
    }
    *record = played.slot_bytes.data() + event.bytes_at;
    return event.slot;
}

bool replay_save_kept(int digit) {
    const RecordingEvent &event = take(REC_SAVE, REC_SAVE);
    if (static_cast<int>(event.value) != digit) {
        next_event--;
        went_another_way("saved into slot " + std::to_string(digit));
    }
    return event.kept;
}

void recording_stop() {
    mode = MODE_NONE;
    hw_set_layer(nullptr);
    played = Recording();
    rec = RecordingOptions();
}

void recording_wait_begins() {
    if (mode == MODE_RECORD && !made) make_recording();
    if (mode == MODE_RECORD && rec.now_ms) wait_start = rec.now_ms();
    if (mode == MODE_REPLAY && replay_options.paced) pace_wait_begins();
}

void recording_key_taken(int key) {
    if (mode != MODE_RECORD) return;
    RecordingEvent event;
    event.kind = REC_KEY;
    event.value = static_cast<uint32_t>(key);
    event.ms = elapsed_ms();
    write_event(event);
}

void recording_timed_out() {
    if (mode != MODE_RECORD) return;
    RecordingEvent event;
    event.kind = REC_TIMEOUT;
    event.ms = elapsed_ms();
    write_event(event);
}

void recording_slot_read(int digit, RecordingSlot slot, const void *record) {
    if (mode != MODE_RECORD) return;
    RecordingEvent event;
    event.kind = REC_SLOT;
    event.value = static_cast<uint32_t>(digit);
    event.slot = slot;
    write_event(event, record);
}

void recording_saved(int digit, bool kept, const void *record) {
    if (mode == MODE_REPLAY) {
        const RecordingEvent &event = take(REC_CHECK, REC_CHECK);
        check(event, record, ("after the save into slot " + std::to_string(digit)).c_str());
        return;
    }
    if (mode != MODE_RECORD) return;
    RecordingEvent event;
    event.kind = REC_SAVE;
    event.value = static_cast<uint32_t>(digit);
    event.kept = kept;
    write_event(event);
    event.kind = REC_CHECK;
    event.hash = recording_hash(record, RECORDING_SLOT_BYTES);
    write_event(event);
}

void recording_character(const char *name) {
    if (mode == MODE_RECORD && rec.on_character) rec.on_character(name);
}

void recording_game_ends(const void *record) {
    if (mode == MODE_REPLAY) {
        // A recording cut off after the last key has nothing more to check: said once the game has given
        // back the screen, so that such a game is never passed off as checked to its end.
        if (next_event == played.events.size()) {
            if (replay_options.on_end_unchecked)
                replay_options.on_end_unchecked();
            else
                std::atexit(say_end_unchecked);
        } else {
            const RecordingEvent &event = take(REC_END, REC_END);
            check(event, record, "at the end of the game");
        }
        // A watcher sees the game's last screen until a key, however fast the replay came to it.
        if (replay_options.paced) pace_wait_for_key();
        return;
    }
    if (mode != MODE_RECORD) return;
    RecordingEvent event;
    event.kind = REC_END;
    event.no_record = record == nullptr;
    if (record) event.hash = recording_hash(record, RECORDING_SLOT_BYTES);
    write_event(event);
}
