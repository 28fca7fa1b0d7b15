// Test support: run durnak-headless as a process and read back its outputs.
#include "tests/runner.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

// Builds a shell command for the headless game, runs it in a temporary directory and gathers the
// files it leaves into a RunResult. GameDir::run and GameDir::replay only prepare arguments;
// execute does the rest. A file that cannot be opened reads as empty, which is how a dump that was
// not written shows up in the result.
std::vector<uint8_t> read_file(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void write_file(const std::string &path, const std::vector<uint8_t> &bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::string read_text(const std::string &path) {
    std::vector<uint8_t> bytes = read_file(path);
    return std::string(bytes.begin(), bytes.end());
}

GameRecord RunResult::game() const {
    GameRecord record{};
    // A dump of any other size leaves the record all zero, never partly filled.
    if (has_record()) std::memcpy(&record, this->record.data(), RECORD_SIZE);
    return record;
}

GameDir::GameDir() {
    char pattern[] = "/tmp/durnak-test-XXXXXX";
    // mkdtemp writes the chosen name over the X's, so the pattern must be a writable array.
    char *made = mkdtemp(pattern);
    if (!made) std::abort();
    // Must be set before the loop, since file() builds its paths from it.
    dir_ = made;
    for (const char *name : {"FONT.PCX", "GRAPHICS.BIN"}) {
        std::string from = std::string(DURNAK_DATA_DIR) + "/" + name;
        if (symlink(from.c_str(), file(name).c_str()) != 0) std::abort();
    }
}

GameDir::~GameDir() {
    // This removes the links to the data files, not the files they point to.
    std::string command = "rm -rf '" + dir_ + "'";
    if (std::system(command.c_str()) != 0) {
    }
}

RunResult GameDir::run(const std::string &script, uint32_t clock, const std::string &extra_args) const {
    write_file(file("script.txt"), std::vector<uint8_t>(script.begin(), script.end()));
    return execute("--clock " + std::to_string(clock) + " " + extra_args + " script.txt");
}

RunResult GameDir::replay(const std::string &recording, const std::string &extra_args) const {
    return execute(extra_args + " --replay '" + recording + "'");
}

RunResult GameDir::execute(const std::string &args) const {
    // Old dumps go first, or a run that writes none would seem to have produced those of the run
    // before.
    std::remove(file("screen.txt").c_str());
    std::remove(file("record.bin").c_str());
    std::ostringstream command;
    // DURNAK_RUNNER, when set, is a command that stands for the native runner (the WebAssembly or the
    // ARM64 build under its emulator), so that the same scenarios prove the other builds too.
    const char *runner = std::getenv("DURNAK_RUNNER");
    // An empty variable counts as unset. The native path is quoted as one word; the runner is not,
    // so it may carry arguments.
    std::string program = runner && *runner ? runner : "'" + std::string(DURNAK_HEADLESS) + "'";
    // After 120 seconds timeout sends TERM, and KILL five seconds later if the game is still
    // there.
    command << "cd '" << dir_ << "' && timeout -k 5 120 " << program
            << " --screen screen.txt --record record.bin " << args << " >stdout.txt 2>stderr.txt";
    int raw = std::system(command.str().c_str());
    RunResult result;
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    result.out = read_text(file("stdout.txt"));
    result.err = read_text(file("stderr.txt"));
    result.record = read_file(file("record.bin"));
    std::istringstream screen(read_text(file("screen.txt")));
    std::string line;
    while (std::getline(screen, line)) {
        std::istringstream fields(line);
        std::vector<ScreenCell> row;
        std::string field;
        while (fields >> field) {
            ScreenCell cell;
            // "65/7" gives glyph 65 and colour 7; a field without both numbers adds no cell.
            if (std::sscanf(field.c_str(), "%d/%d", &cell.glyph, &cell.colour) == 2) row.push_back(cell);
        }
        // A blank line still adds an empty row, so later rows keep their numbers.
        result.screen.add_row(row);
    }
    return result;
}
