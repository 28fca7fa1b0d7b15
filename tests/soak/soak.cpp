// durnak-soak: plays many whole games in one process through the headless back end with the soak
// bot's keys, and reports the games, keys, turns and scenes played; any fault ends it non-zero.
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "app/game_recording.h"
#include "game/main.h"
#include "io/io.h"
#include "platform/backend_headless.h"
#include "platform/data_dir.h"
#include "platform/recording.h"
#include "scenes/class.h"
#include "tests/soak/soak_bot.h"

namespace {

struct Options {
    uint64_t seed = 1;
    long games = 300;
    long first_game = 0;
    int keys = 2000;
    int game_seconds = 60;
    bool pixels = false;
    bool help_keys = false; // every game twice: without the overlays, then with F1, F2 or F3 now and then
    const char *data_dir = DURNAK_DATA_DIR;
    const char *corpus_dir = nullptr;
    const char *scripts_dir = nullptr;    // every game's keys, for replays by other builds of the runner
    const char *recordings_dir = nullptr; // every game's recording, with a line about it in index.txt
};

enum { PROGRESS_GAMES = 2000 };

Options options;
std::string work_dir;
// Set only once every game has passed, so that the exit handler can tell a normal end from an exit
// inside a game.
bool finished = false;
// What the watchdog says when a game stops asking for keys; written before each game.
char watchdog_text[160];
// Kept beside the text so that the signal handler has nothing to measure or format.
size_t watchdog_length = 0;
uint32_t current_clock = 1; // the seed clock of the game under way
long helps_opened = 0;

// The callers rely on this not returning: after a bad value they would go on and use it.
[[noreturn]] void usage(const char *why) {
    std::fprintf(stderr, "durnak-soak: %s\n", why);
    std::fprintf(stderr,
                 "usage: durnak-soak [--seed N] [--games N] [--first-game N] [--keys N] [--game-seconds N]\n"
                 "                   [--pixels] [--help-keys] [--data DIR] [--corpus DIR] [--scripts DIR]\n"
                 "                   [--recordings DIR]\n");
    std::exit(64);
}

long number_argument(const char *name, const char *text, long low, long high) {
    char *end = nullptr;
    errno = 0;
    // strtoll reports overflow through errno but does not clear it, hence the reset above. Base 0
    // also takes 0x10 as 16 and 010 as 8.
    long long value = std::strtoll(text, &end, 0);
    // Empty text, trailing characters as in 12k, and values outside low to high, both ends
    // included, are refused alike.
    if (errno || !*text || *end || value < low || value > high)
        usage((std::string("bad value for ") + name).c_str());
    return static_cast<long>(value);
}

void parse(int argc, char **argv) {
    for (int i = 1; i < argc; i++) {
        std::string arg = argv[i];
        // The switches without a value are handled before the test for a following argument, so
        // that they may stand last.
        if (arg == "--pixels") {
            options.pixels = true;
            continue;
        }
        if (arg == "--help-keys") {
            options.help_keys = true;
            continue;
        }
        if (i + 1 >= argc) usage(("unknown or incomplete argument " + arg).c_str());
        const char *value = argv[++i];
        if (arg == "--seed")
            options.seed = static_cast<uint64_t>(number_argument("--seed", value, 0, 0x7fffffffffffffffLL));
        else if (arg == "--games")
            options.games = number_argument("--games", value, 1, 100000000);
        else if (arg == "--first-game")
            options.first_game = number_argument("--first-game", value, 0, 100000000);
        else if (arg == "--keys")
            options.keys = static_cast<int>(number_argument("--keys", value, 1, 10000000));
        else if (arg == "--game-seconds")
            options.game_seconds = static_cast<int>(number_argument("--game-seconds", value, 1, 3600));
        else if (arg == "--data")
            options.data_dir = value;
        else if (arg == "--corpus")
            options.corpus_dir = value;
        else if (arg == "--scripts")
            options.scripts_dir = value;
        else if (arg == "--recordings")
            options.recordings_dir = value;
        else
            usage(("unknown argument " + arg).c_str());
    }
}

// Runs as a signal handler, perhaps in the middle of a stdio call, so it uses only write() and
// _exit(). _exit() also skips the atexit handler, which would otherwise add a second report.
void on_watchdog(int) {
    static const char head[] = "soak: FAILED: a game ran past its time limit (a hang?) in ";
    ssize_t ignored = write(2, head, sizeof head - 1);
    ignored = write(2, watchdog_text, watchdog_length);
    (void)ignored;
    _exit(4);
}

// An io_fatal inside the game exits the process with status 1; say where it happened.
void on_exit_report() {
    if (finished) return;
    std::fprintf(stderr, "soak: FAILED: the game ended the process (status 1 means an io_fatal) at %s\n",
                 soak_position().c_str());
}

std::string make_work_dir() {
    // mkdtemp fills in the X characters in place, so this has to be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/durnak-soak-XXXXXX";
    if (!mkdtemp(pattern)) {
        std::perror("durnak-soak: mkdtemp");
        std::exit(70);
    }
    return pattern;
}

void remove_work_dir() {
    // The process stands in the directory it is about to remove, so it leaves first. This function
    // is reached only after a full run, so the slot files of a failed one stay on disk.
    if (chdir("/") != 0) return;
    std::string command = "rm -rf '" + work_dir + "'";
    if (std::system(command.c_str()) != 0)
        std::fprintf(stderr, "durnak-soak: could not remove %s\n", work_dir.c_str());
}

// The game's exit text goes to a file of its own; each game must have written it.
int exit_text_fd = -1;

void check_exit_text(long number) {
    // The game prints through stdio, so its text may still be in the buffer and not yet in the
    // file.
    std::fflush(stdout);
    char text[256] = {0};
    // pread starts at offset 0 and leaves the file position alone. One byte less than the buffer
    // is read, so the zeroed array stays terminated for strncmp.
    ssize_t got = pread(exit_text_fd, text, sizeof text - 1, 0);
    if (got < 0 || std::strncmp(text, "The Durnak 1.0 (04-Dec-01)\n", 27) != 0) {
        std::fprintf(stderr, "soak: FAILED: game %ld did not print the exit text\n", number);
        // _Exit skips the atexit handler, which would blame an exit inside the game.
        std::_Exit(2);
    }
    // Descriptor 1 shares its position with this one. Without the seek the next game would write
    // behind a gap of zero bytes, and its text would no longer be found at the start.
    if (ftruncate(exit_text_fd, 0) != 0 || lseek(exit_text_fd, 0, SEEK_SET) != 0) std::_Exit(70);
}

const char *kind_name(int kind) {
    // The order has to match the scene kind numbers, since the kind is the index. The names also
    // go into the corpus file names.
    static const char *const names[SOAK_KINDS] = {"overland", "tower", "swamp", "woods", "lair", "temple"};
    return kind >= 0 && kind < SOAK_KINDS ? names[kind] : "?";
}

// The first time a new game stands in a scene kind (or on a tower floor), its keys so far and the
// record as it stands become a seed of the fuzzing corpus.
// What the game under way went through, for the index of the recordings.
unsigned kinds_seen = 0, floors_seen = 0;
// Like the two masks above, this is cleared by begin_game_recording() and printed by
// end_game_recording().
bool helm_seen = false;

// Called at turn prompts. The notes for the index are taken before the first return, because they
// are needed even when no corpus is written.
void write_corpus_entry(int kind, int tower_floor) {
    static bool written[SOAK_KINDS + SOAK_FLOORS] = {};
    if (kind >= 0 && kind < SOAK_KINDS) kinds_seen |= 1u << kind;
    if (kind == KIND_TOWER) floors_seen |= 1u << tower_floor;
    if (game_live_record() && game_live_record()->helm) helm_seen = true;
    if (!options.corpus_dir || !soak_game_is_new()) return;
    const GameRecord *record = game_live_record();
    // On the map, a character that has lived a while.
    if (!record || (kind == KIND_OVERLAND && record->turns < 20)) return;
    // Each tower floor has a place of its own behind the scene kinds, so with six kinds floor 2
    // uses entry 8. The tower's own entry stays unused.
    int slot = kind == KIND_TOWER ? SOAK_KINDS + tower_floor : kind;
    if (written[slot]) return;
    std::string script = soak_script();
    if (script.empty()) return;
    // Marked only after the checks above, so a prompt that came too early, say at turn 5 on the
    // map, leaves the entry open for a later one.
    written[slot] = true;
    std::string name = kind_name(kind);
    if (kind == KIND_TOWER) name += "-floor" + std::to_string(tower_floor);
    std::string base = std::string(options.corpus_dir) + "/" + name;
    std::FILE *keys = std::fopen((base + ".keys").c_str(), "w");
    std::FILE *bytes = std::fopen((base + ".expected").c_str(), "wb");
    if (!keys || !bytes) {
        std::fprintf(stderr, "durnak-soak: cannot write %s\n", base.c_str());
        std::_Exit(70);
    }
    // The clock goes into the first line because the keys alone do not fix a game: its seed clock
    // has to be the same too.
    std::fprintf(keys, "# Replayed by make_corpus.sh: durnak-headless --clock %u\n%s\n", current_clock,
                 script.c_str());
    // The live record is written as raw bytes, as it stands at this prompt, so it belongs to
    // exactly the keys collected so far.
    std::fwrite(record, 1, RECORD_SIZE, bytes);
    std::fclose(keys);
    std::fclose(bytes);
}

// A finished game's keys as a runner script named by the game's number; its first line gives the clock.
void write_game_script(long number) {
    if (!options.scripts_dir) return;
    std::string script = soak_script();
    if (script.empty()) return;
    char name[32];
    // Six digits with leading zeros keep the files in numeric order when sorted by name: game 42
    // becomes game-000042.keys.
    std::snprintf(name, sizeof name, "/game-%06ld.keys", number);
    std::FILE *keys = std::fopen((std::string(options.scripts_dir) + name).c_str(), "w");
    if (!keys) {
        std::fprintf(stderr, "durnak-soak: cannot write %s%s\n", options.scripts_dir, name);
        std::_Exit(70);
    }
    std::fprintf(keys, "# durnak-headless --clock %u\n%s\n", current_clock, script.c_str());
    std::fclose(keys);
}

// Each game recorded as durnak would record it, named by its number; index.txt says what it went
// through, so that games for the catalogue of recordings can be chosen.
std::string recording_name(long number) {
    char name[32];
    std::snprintf(name, sizeof name, "game-%06ld.rec", number);
    return name;
}

// Whether the game under way is recorded.
bool recording_on = false;

// With --help-keys each game and its twin are recorded here, to be compared.
const char *const TWIN_RECORDINGS[2] = {"twin-plain.rec", "twin-overlays.rec"};

// Records the game into the recordings directory (the twin without overlays), or for the comparison
// of the twins into the work directory; neither: not recorded.
void begin_game_recording(long number, bool twin_with_overlays) {
    kinds_seen = floors_seen = 0;
    helm_seen = false;
    std::string path;
    if (options.recordings_dir && !twin_with_overlays)
        path = std::string(options.recordings_dir) + "/" + recording_name(number);
    else if (options.help_keys)
        path = TWIN_RECORDINGS[twin_with_overlays ? 1 : 0];
    else
        return;
    GameRecordingSetup recording;
    recording.program = "durnak-soak";
    recording.path = path.c_str();
    recording.now_ms = headless_ms_now;
    if (!game_recording_begin(recording)) std::_Exit(70);
    recording_on = true;
}

void end_game_recording(long number, SoakEnd end, long loads, long saves, bool twin_with_overlays) {
    if (!recording_on) return;
    game_recording_end();
    recording_on = false;
    if (!options.recordings_dir || twin_with_overlays) return;
    std::FILE *index = std::fopen((std::string(options.recordings_dir) + "/index.txt").c_str(), "a");
    if (!index) std::_Exit(70);
    const GameRecord *record = game_live_record();
    std::fprintf(index, "%s end=%s turns=%d kinds=%02x floors=%02x helm=%d revivals=%d loads=%ld saves=%ld\n",
                 recording_name(number).c_str(), soak_end_name(end), record->turns, kinds_seen, floors_seen,
                 helm_seen ? 1 : 0, headless_message_count("Alarian's Amulet protects thy soul"), loads,
                 saves);
    std::fclose(index);
}

void print_report(double seconds) {
    const SoakCounts &c = soak_counts();
    std::printf(
        "soak: %ld games, %ld keys, %ld turns in %.1f s (seed %llu, first game %ld, %d keys a game)\n",
        c.games, c.keys, c.turns, seconds, static_cast<unsigned long long>(options.seed), options.first_game,
        options.keys);
    std::printf("  ended by:");
    for (int end = END_DEATH; end < END_COUNT; end++)
        std::printf(" %s %ld", soak_end_name(end), c.ends[end]);
    std::printf("; loads %ld, saves %ld\n", c.loads, c.saves);
    std::printf("  turn prompts by scene:");
    for (int kind = 0; kind < SOAK_KINDS; kind++)
        std::printf(" %s %ld", kind_name(kind), c.scene_turns[kind]);
    std::printf("\n  tower floors:");
    // Floors are numbered from 1, so entry 0 is left out.
    for (int floor = 1; floor < SOAK_FLOORS; floor++)
        std::printf(" %d: %ld", floor, c.floors[floor]);
    std::printf("; deepest stack %d\n  prompts:", c.deepest_stack);
    for (int prompt = 0; prompt < PROMPT_COUNT; prompt++)
        std::printf(" %s %ld", prompt_name(prompt), c.prompts[prompt]);
    std::printf("\n");
}

// The slot files as they stand before a game, so that its twin starts from the same ones.
struct Slots {
    // Tells a missing file from an empty one, since both have no bytes.
    bool present[10] = {};
    std::string bytes[10];
};

// Slot names are relative, so this reads the working directory, where the games save.
Slots read_slots() {
    Slots slots;
    for (int n = 0; n < 10; n++) {
        std::string name = "DURNAK" + std::to_string(n) + ".DAT";
        std::FILE *file = std::fopen(name.c_str(), "rb");
        if (!file) continue;
        slots.present[n] = true;
        char buffer[4096];
        size_t got;
        while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
            slots.bytes[n].append(buffer, got);
        std::fclose(file);
    }
    return slots;
}

void put_back_slots(const Slots &slots) {
    for (int n = 0; n < 10; n++) {
        std::string name = "DURNAK" + std::to_string(n) + ".DAT";
        if (!slots.present[n]) {
            // A slot that was empty before the first play may have been saved to since; left
            // there, the second play could load it.
            std::remove(name.c_str());
            continue;
        }
        std::FILE *file = std::fopen(name.c_str(), "wb");
        // The result of fclose counts as well, because buffered bytes may fail to reach the disk
        // only then.
        if (!file ||
            std::fwrite(slots.bytes[n].data(), 1, slots.bytes[n].size(), file) != slots.bytes[n].size() ||
            std::fclose(file) != 0)
            std::_Exit(70);
    }
}

// What a game came to: the same for a game and its twin that opened the help.
struct Outcome {
    int status = 0;
    GameRecord record{};
    uint64_t trace = 0;
    std::string screen;
    std::vector<std::string> messages;
    std::vector<std::pair<std::string, int>> message_counts;
    Slots slots;
};

Outcome outcome_of(int status) {
    Outcome outcome;
    outcome.status = status;
    // With no live record the member keeps its zeroes, so two plays without one still compare
    // equal.
    if (game_live_record()) outcome.record = *game_live_record();
    outcome.trace = soak_trace();
    for (int y = 0; y < SCREEN_ROWS; y++)
        for (int x = 0; x < SCREEN_COLS; x++) {
            int colour = 0, glyph = 0;
            io_get(x, y, &colour, &glyph);
            // Each cell becomes glyph, slash, colour and a blank, as in 65/7, so that neighbouring
            // numbers cannot run together.
            outcome.screen += std::to_string(glyph) + "/" + std::to_string(colour) + " ";
        }
    outcome.messages = headless_messages();
    outcome.message_counts = headless_message_counts();
    // Sorted so that the comparison does not depend on the order in which the counts are handed
    // over.
    std::sort(outcome.message_counts.begin(), outcome.message_counts.end());
    outcome.slots = read_slots();
    return outcome;
}

std::string read_whole(const std::string &path) {
    std::string text;
    std::FILE *file = std::fopen(path.c_str(), "rb");
    if (!file) return text;
    char buffer[8192];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        text.append(buffer, got);
    std::fclose(file);
    return text;
}

// A recording's lines as they decide the game: without the keys of the help, the message log and the
// look (the key that opened one, the same key turning its pages and the key that closed it), and
// without the keys' times, which the overlays' own waits shift.
std::vector<std::string> deciding_lines(const std::string &recording) {
    std::vector<std::string> lines;
    size_t start = 0;
    std::string overlay_key; // the key of the overlay standing, or empty
    bool closing = false;    // the next key closes the overlay
    while (start < recording.size()) {
        size_t end = recording.find('\n', start);
        if (end == std::string::npos) end = recording.size();
        std::string line = recording.substr(start, end - start);
        start = end + 1;
        if (line.compare(0, 4, "key ") == 0) {
            std::string key = line.substr(4, line.find(' ', 4) - 4);
            if (closing && key == overlay_key) continue;
            if (closing) {
                closing = false;
                continue;
            }
            if (key == "F1" || key == "F2" || key == "F3") {
                overlay_key = key;
                closing = true;
                continue;
            }
            line = "key " + key;
        }
        lines.push_back(line);
    }
    return lines;
}

// The first line at which the twins' recordings differ beyond the overlays' keys, or empty.
std::string recording_difference() {
    std::vector<std::string> plain = deciding_lines(read_whole(TWIN_RECORDINGS[0]));
    std::vector<std::string> overlays = deciding_lines(read_whole(TWIN_RECORDINGS[1]));
    if (plain.size() < 4) return "the recording without overlays is missing";
    for (size_t n = 0; n < plain.size() || n < overlays.size(); n++) {
        const char *a = n < plain.size() ? plain[n].c_str() : "(none)";
        const char *b = n < overlays.size() ? overlays[n].c_str() : "(none)";
        if (std::strcmp(a, b) != 0)
            return "deciding line " + std::to_string(n + 1) + ": \"" + a + "\" against \"" + b + "\"";
    }
    return "";
}

// The first way in which the twin's outcome differs, or null.
const char *outcome_difference(const Outcome &a, const Outcome &b) {
    if (a.status != b.status) return "the status";
    if (std::memcmp(&a.record, &b.record, sizeof a.record) != 0) return "the record";
    if (a.trace != b.trace) return "a screen or picture on the way";
    if (a.screen != b.screen) return "the last screen";
    if (a.messages != b.messages || a.message_counts != b.message_counts) return "the messages";
    for (int n = 0; n < 10; n++)
        if (a.slots.present[n] != b.slots.present[n] || a.slots.bytes[n] != b.slots.bytes[n]) return "a slot";
    return nullptr;
}

double now_seconds() {
    struct timespec t;
    // The monotonic clock does not jump when the system time is set, which would spoil the
    // duration over a long run.
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

} // namespace

int main(int argc, char **argv) {
    parse(argc, argv);
    std::atexit(on_exit_report);
    std::signal(SIGALRM, on_watchdog);
    work_dir = make_work_dir();
    // The save slots lie in the current directory.
    if (chdir(work_dir.c_str()) != 0) {
        std::perror("durnak-soak: chdir");
        return 70;
    }
    // Slot 5 is never saved to: it holds bytes that no load may accept.
    std::FILE *refused = std::fopen("DURNAK5.DAT", "wb");
    if (!refused) return 70;
    for (int i = 0; i < RECORD_SIZE; i++)
        std::fputc(0xA5 ^ i, refused);
    std::fclose(refused);

    std::fflush(stdout);
    int report_fd = dup(1);
    exit_text_fd = open("exit-text.txt", O_RDWR | O_CREAT | O_TRUNC, 0644);
    if (report_fd < 0 || exit_text_fd < 0 || dup2(exit_text_fd, 1) < 0) {
        std::perror("durnak-soak: stdout");
        return 70;
    }
    data_dir_use(options.data_dir);
    headless_set_pixels(options.pixels);
    soak_on_turn_prompt(write_corpus_entry); // it notes what each game went through too

    double start = now_seconds();
    for (long n = options.first_game; n < options.first_game + options.games; n++) {
        SoakGame game;
        game.run_seed = options.seed;
        game.number = n;
        game.seed = soak_mix(options.seed * 0x100000001B3ull + static_cast<uint64_t>(n));
        game.seed_clock = static_cast<uint32_t>(soak_mix(game.seed));
        game.key_budget = options.keys;
        int length =
            std::snprintf(watchdog_text, sizeof watchdog_text, "game %ld (--seed %llu --first-game %ld)\n", n,
                          static_cast<unsigned long long>(options.seed), n);
        watchdog_length = length > 0 ? static_cast<size_t>(length) : 0;
        current_clock = game.seed_clock;
        game.pictures = options.pixels;
        Slots slots_before = options.help_keys ? read_slots() : Slots();
        Outcome without_help;
        for (SoakHelp help : {SOAK_HELP_NOTE, SOAK_HELP_OPEN}) {
            game.help = options.help_keys ? help : SOAK_HELP_NONE;
            if (help == SOAK_HELP_OPEN) put_back_slots(slots_before);
            soak_begin_game(game, options.corpus_dir != nullptr || options.scripts_dir != nullptr);
            // The game as played without the overlays opened is the one kept in the recordings directory.
            bool with_overlays = options.help_keys && help == SOAK_HELP_OPEN;
            long loads_before = soak_counts().loads, saves_before = soak_counts().saves;
            begin_game_recording(n, with_overlays);
            alarm(static_cast<unsigned>(options.game_seconds));
            int status = game_main();
            alarm(0);
            if (status != 0) {
                std::fprintf(stderr, "soak: FAILED: game %ld returned status %d\n", n, status);
                return 2;
            }
            SoakEnd end = soak_end_game();
            end_game_recording(n, end, soak_counts().loads - loads_before, soak_counts().saves - saves_before,
                               with_overlays);
            check_exit_text(n);
            if (!options.help_keys) break;
            if (help == SOAK_HELP_NOTE) {
                without_help = outcome_of(status);
                continue;
            }
            const char *difference = outcome_difference(without_help, outcome_of(status));
            if (difference) {
                std::fprintf(stderr,
                             "soak: FAILED: game %ld (--seed %llu --first-game %ld) with the help opened %ld "
                             "times differs from the game without it in %s\n",
                             n, static_cast<unsigned long long>(options.seed), n, soak_helps_opened(),
                             difference);
                write_game_script(n);
                return 2;
            }
            std::string recorded = recording_difference();
            if (!recorded.empty()) {
                std::fprintf(
                    stderr,
                    "soak: FAILED: game %ld (--seed %llu --first-game %ld) recorded with the overlays "
                    "opened differs from its recording without them beyond their keys, at %s\n",
                    n, static_cast<unsigned long long>(options.seed), n, recorded.c_str());
                return 2;
            }
            helps_opened += soak_helps_opened();
        }
        write_game_script(n);
        long played = n - options.first_game + 1;
        if (played % PROGRESS_GAMES == 0 && played < options.games)
            std::fprintf(stderr, "soak: %ld of %ld games played\n", played, options.games);
    }
    double seconds = now_seconds() - start;

    std::fflush(stdout);
    dup2(report_fd, 1);
    close(report_fd);
    close(exit_text_fd);
    print_report(seconds);
    if (options.help_keys)
        std::printf("  each game played twice: the help, the message log or the look opened %ld times in the "
                    "second, nothing changed, the recordings the same but for their keys\n",
                    helps_opened);
    finished = true;
    remove_work_dir();
    return 0;
}
