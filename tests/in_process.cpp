// Test support: a whole game in a forked child on the headless back end, its outputs sent back in a file.
#include "tests/in_process.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/game_recording.h"
#include "game/main.h"
#include "io/io.h"
#include "platform/data_dir.h"
#include "platform/recording.h"
#include "tests/headless_support.h"

namespace {

// The callback that runs when the keys end takes no arguments, so the path and the notes function
// reach it through these globals. They are set before the fork and the child inherits them.
std::string result_path;
InProcessNotes child_notes = nullptr;

// Raw bytes in the machine's own layout will do, since the writer and the reader are the same
// program.
void put_int(std::FILE *file, int value) {
    std::fwrite(&value, sizeof value, 1, file);
}

// False when the file ends early, which is how read_result notices a result cut short.
bool get_int(std::FILE *file, int *value) {
    return std::fread(value, sizeof *value, 1, file) == 1;
}

// The length goes first, so a text may hold newlines or be empty.
void put_text(std::FILE *file, const std::string &text) {
    put_int(file, static_cast<int>(text.size()));
    std::fwrite(text.data(), 1, text.size(), file);
}

// The length is checked before memory is taken for it, so a damaged file cannot ask for a huge
// string. A text of more than 4096 bytes is refused as well and ends the reading.
bool get_text(std::FILE *file, std::string *text) {
    int size = 0;
    if (!get_int(file, &size) || size < 0 || size > 4096) return false;
    text->assign(static_cast<size_t>(size), ' ');
    return size == 0 || std::fread(&(*text)[0], 1, text->size(), file) == text->size();
}

// DURNAK_TEST_RECORDINGS names a directory where each game played here leaves its recording, with a
// line in index.txt on how it ended (the catalogue of tests/recordings was chosen from such games).
std::string recording_path;

void begin_test_recording() {
    const char *dir = std::getenv("DURNAK_TEST_RECORDINGS");
    if (!dir || !*dir) return;
    // Each game runs in a child of its own, so the process id keeps their recordings apart.
    recording_path = std::string(dir) + "/game-" + std::to_string(getpid()) + ".rec";
    GameRecordingSetup setup;
    setup.program = "durnak_tests";
    // Points into the global string, which outlives this function and is not changed until the
    // game has returned.
    setup.path = recording_path.c_str();
    setup.now_ms = headless_ms_now;
    game_recording_begin(setup);
}

// Adds one line to the index: "ended" when game_main returned, "waits" when the keys ran out
// first. The index stands beside the recording and is opened for appending, so the lines of
// earlier games stay. Without a live record the numbers are written as 0.
void note_test_recording(bool ended) {
    if (recording_path.empty()) return;
    std::string index = recording_path.substr(0, recording_path.rfind('/')) + "/index.txt";
    std::FILE *file = std::fopen(index.c_str(), "a");
    if (!file) return;
    const GameRecord *record = game_live_record();
    unsigned long long hash = record ? recording_hash(record, sizeof *record) : 0;
    std::fprintf(file, "%s %s record=%016llx turns=%d amulet=%d stones=%d helm=%d revivals=%d deaths=%d\n",
                 recording_path.c_str(), ended ? "ended" : "waits", hash, record ? record->turns : 0,
                 record ? record->amulet : 0, record ? record->amulet_stones : 0, record ? record->helm : 0,
                 headless_message_count("Alarian's Amulet protects thy soul"),
                 headless_message_count("Oh, what a frail shell"));
    std::fclose(file);
}

// Runs in the child, when the game has ended or its keys have run out.
void write_result() {
    // Does nothing after a game that returned, because run_child has cleared the path by then.
    note_test_recording(false);
    std::FILE *file = std::fopen(result_path.c_str(), "wb");
    if (!file) return;
    const GameRecord *record = game_live_record();
    // Zeros are written when there is no record, so what follows stands at the same place in
    // either case. The order of everything here must match read_result.
    GameRecord copy{};
    if (record) std::memcpy(&copy, record, sizeof copy);
    put_int(file, record != nullptr);
    std::fwrite(&copy, sizeof copy, 1, file);
    Screen screen = Screen::live();
    for (int y = 0; y < SCREEN_ROWS; y++)
        for (int x = 0; x < SCREEN_COLS; x++) {
            put_int(file, screen.glyph(x, y));
            put_int(file, screen.colour(x, y));
        }
    // Called in the child because the game was played there; the parent's copy of the game's state
    // never changed.
    std::vector<int> notes = child_notes ? child_notes() : std::vector<int>();
    put_int(file, static_cast<int>(notes.size()));
    for (int note : notes)
        put_int(file, note);
    const std::vector<std::string> &messages = headless_messages();
    put_int(file, static_cast<int>(messages.size()));
    for (const std::string &text : messages)
        put_text(file, text);
    std::vector<std::pair<std::string, int>> counts = headless_message_counts();
    put_int(file, static_cast<int>(counts.size()));
    for (const auto &[text, count] : counts) {
        put_text(file, text);
        put_int(file, count);
    }
    std::fclose(file);
}

// Must not return, or the child would carry on with the parent's tests. It leaves by _exit, which
// skips the exit handlers and static destructors inherited from the test program. Status 125 means
// the directory or the output files could not be set up.
[[noreturn]] void run_child(const GameDir &dir, const std::string &script, uint32_t clock,
                            HeadlessTokenSource source) {
    if (chdir(dir.path().c_str()) != 0) _exit(125);
    // The game's outputs go to files of their own, not into the test program's.
    if (!std::freopen("in_process_stdout.txt", "w", stdout)) _exit(125);
    if (!std::freopen("in_process_stderr.txt", "w", stderr)) _exit(125);
    headless_prepare(script.c_str(), clock); // a bad script aborts the child, its reason in its stderr file
    headless_set_pixels(false);
    headless_set_token_source(source);
    // Covers a script that runs out while the game still waits for a key; when game_main returns,
    // the call below writes the result instead.
    headless_on_script_end(write_result);
    begin_test_recording();
    int status = game_main();
    note_test_recording(true);
    // Keeps write_result from adding a second line, "waits", for a game already noted as ended.
    recording_path.clear();
    write_result();
    // _exit does not flush stdio, so text still in the buffer would be missing from the output
    // file.
    std::fflush(stdout);
    _exit(status);
}

// Reads in the order write_result wrote. At the first short read it returns, and what was read
// until then stays in the run.
void read_result(std::FILE *file, InProcessRun *run) {
    int has_record = 0;
    if (!get_int(file, &has_record)) return;
    run->has_record = has_record != 0;
    if (std::fread(&run->record, sizeof run->record, 1, file) != 1) return;
    for (int y = 0; y < SCREEN_ROWS; y++) {
        // A row is added only when all its cells have been read, so the screen never gets a
        // partial one.
        std::vector<ScreenCell> row(SCREEN_COLS);
        for (ScreenCell &cell : row)
            if (!get_int(file, &cell.glyph) || !get_int(file, &cell.colour)) return;
        run->screen.add_row(row);
    }
    int count = 0;
    if (!get_int(file, &count)) return;
    for (int i = 0; i < count; i++) {
        int note = 0;
        if (!get_int(file, &note)) return;
        run->notes.push_back(note);
    }
    if (!get_int(file, &count)) return;
    for (int i = 0; i < count; i++) {
        std::string text;
        if (!get_text(file, &text)) return;
        run->messages.push_back(text);
    }
    if (!get_int(file, &count)) return;
    for (int i = 0; i < count; i++) {
        std::string text;
        int times = 0;
        if (!get_text(file, &text) || !get_int(file, &times)) return;
        run->message_counts[text] = times;
    }
}

} // namespace

// Looks the message up with find, since operator[] would insert a missing one and cannot be used
// on a const map. A message never shown counts 0.
int InProcessRun::count(const std::string &message) const {
    auto found = message_counts.find(message);
    return found == message_counts.end() ? 0 : found->second;
}

InProcessRun play_in_process(const GameDir &dir, const std::string &script, uint32_t clock,
                             HeadlessTokenSource source, InProcessNotes notes) {
    result_path = dir.file("in_process.bin");
    child_notes = notes;
    // Without this, a child that died before writing would leave an earlier run's files to be read
    // as its own.
    for (const char *name : {"in_process.bin", "in_process_stdout.txt", "in_process_stderr.txt"})
        std::remove(dir.file(name).c_str());
    // Text still buffered at the fork would be copied into the child and could be printed twice.
    std::fflush(stdout);
    std::fflush(stderr);
    InProcessRun run;
    pid_t pid = fork();
    if (pid < 0) return run;
    if (pid == 0) run_child(dir, script, clock, source);
    int raw = 0;
    if (waitpid(pid, &raw, 0) != pid) return run;
    // -1 stands for a child ended by a signal, for example by the abort on a refused script; the
    // reason is then in err.
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.out = read_text(dir.file("in_process_stdout.txt"));
    run.err = read_text(dir.file("in_process_stderr.txt"));
    std::FILE *file = std::fopen(result_path.c_str(), "rb");
    // With no result file the status and both outputs are still returned, and the rest keeps its
    // initial values.
    if (!file) return run;
    read_result(file, &run);
    std::fclose(file);
    return run;
}
