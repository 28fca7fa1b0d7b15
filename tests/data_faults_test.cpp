// Data files and display faults, each met by the runner (or the window game) as a process of its own:
// a glyph sheet or tile file that is missing or broken ends with a plain word and the error line,
// a short tile file plays with black tiles, a data file that is not a regular file or a glyph sheet beyond
// its bound is refused at once, and a game without a display says so, and how to play without one.
// Never a crash or a hang.
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>
#include <zlib.h>

#include "platform/exit_status.h"
#include "platform/pcx.h"
#include "tests/runner.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A new Warrior on the overland map; the script ends at the first turn prompt.
const char *const TO_THE_MAP = "SPACE N A ENTER 4";

struct WindowOutcome {
    int status = -1; // the process's exit status; 124 when it had to be stopped
    std::string err;
};

// Runs the window game in the game's directory with a time limit, so that a hang fails instead of stalling.
WindowOutcome run_in(const GameDir &dir, const std::string &program) {
    std::ostringstream command;
    command << "cd '" << dir.path() << "' && timeout -k 5 60 " << program << " >stdout.txt 2>stderr.txt";
    int raw = std::system(command.str().c_str());
    WindowOutcome outcome;
    outcome.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    outcome.err = read_text(dir.file("stderr.txt"));
    return outcome;
}

// The headless game up to the map, with a picture of its screen in shot.png.
RunResult run_headless(const GameDir &dir) {
    std::remove(dir.file("shot.png").c_str());
    return dir.run(TO_THE_MAP, 1, "--png shot.png");
}

void replace_file(const GameDir &dir, const char *name, const Bytes &bytes) {
    std::remove(dir.file(name).c_str());
    write_file(dir.file(name), bytes);
}

Bytes data_file(const char *name) {
    return read_file(std::string(DURNAK_DATA_DIR) + "/" + name);
}

// Standard error of a start-up that fails: one or more plain lines, then "Error at N of io_alleg."
// and an empty line. Gives the plain lines, or "" when the text has another shape.
std::string plain_words_before_error(const std::string &err) {
    const std::string tail = " of io_alleg.\n\n";
    size_t at = err.rfind("Error at ");
    if (at == std::string::npos || at == 0 || err[at - 1] != '\n') return "";
    if (err.size() < tail.size() || err.compare(err.size() - tail.size(), tail.size(), tail) != 0) return "";
    std::string line = err.substr(at + 9, err.size() - tail.size() - at - 9);
    if (line.empty() || line.find_first_not_of("0123456789") != std::string::npos) return "";
    std::string words = err.substr(0, at);
    return words.find("\n\n") == std::string::npos ? words : "";
}

// A fatal data fault: status 1, plain words naming the file, then the error line.
void expect_data_fault(const RunResult &outcome, const char *file, const char *what) {
    EXPECT_EQ(outcome.status, 1) << what << "\n" << outcome.err;
    std::string words = plain_words_before_error(outcome.err);
    ASSERT_NE(words, "") << what << ": " << outcome.err;
    EXPECT_NE(words.find(file), std::string::npos) << what << ": " << outcome.err;
}

// The palette indexes of an 8-bit PNG as the runner writes it (filter 0 on every row).
Bytes png_pixels(const Bytes &png, int *width, int *height) {
    Bytes packed, pixels;
    auto be32 = [&](size_t at) {
        return static_cast<uint32_t>(png[at]) << 24 | png[at + 1] << 16 | png[at + 2] << 8 | png[at + 3];
    };
    for (size_t at = 8; at + 12 <= png.size();) {
        uint32_t length = be32(at);
        std::string type(png.begin() + at + 4, png.begin() + at + 8);
        if (type == "IHDR") {
            *width = static_cast<int>(be32(at + 8));
            *height = static_cast<int>(be32(at + 12));
        }
        if (type == "IDAT") packed.insert(packed.end(), png.begin() + at + 8, png.begin() + at + 8 + length);
        at += 12 + length;
    }
    size_t row = static_cast<size_t>(*width) + 1;
    Bytes rows(row * static_cast<size_t>(*height));
    uLongf size = rows.size();
    if (packed.empty() || uncompress(rows.data(), &size, packed.data(), packed.size()) != Z_OK ||
        size != rows.size())
        return pixels;
    for (int y = 0; y < *height; y++) {
        if (rows[row * y] != 0) return Bytes();
        pixels.insert(pixels.end(), rows.begin() + row * y + 1, rows.begin() + row * (y + 1));
    }
    return pixels;
}

TEST(DataFaults, BrokenGlyphSheetEndsWithAPlainWord) {
    const Bytes sheet = data_file("FONT.PCX");
    ASSERT_GT(sheet.size(), 1000u);
    Bytes garbage(sheet.size());
    unsigned state = 12345;
    for (uint8_t &b : garbage)
        b = static_cast<uint8_t>((state = state * 1103515245u + 12345u) >> 16);
    Bytes garbage_with_header(sheet.begin(), sheet.begin() + 128);
    garbage_with_header.insert(garbage_with_header.end(), garbage.begin(), garbage.begin() + 200);
    const struct {
        const char *what;
        bool present;
        Bytes bytes;
    } cases[] = {
        {"missing", false, {}},
        {"empty", true, {}},
        {"only the header", true, Bytes(sheet.begin(), sheet.begin() + 128)},
        {"cut in half", true, Bytes(sheet.begin(), sheet.begin() + sheet.size() / 2)},
        {"cut before the last lines", true, Bytes(sheet.begin(), sheet.end() - 769 - 60)},
        {"garbage", true, garbage},
        {"a good header over garbage", true, garbage_with_header},
    };
    for (const auto &c : cases) {
        GameDir dir;
        std::remove(dir.file("FONT.PCX").c_str());
        if (c.present) write_file(dir.file("FONT.PCX"), c.bytes);
        expect_data_fault(run_headless(dir), "FONT.PCX", c.what);
    }
}

TEST(DataFaults, GlyphSheetTooSmallOrWithoutMarkers) {
    uint8_t palette[768] = {};
    PcxImage small;
    small.width = 496; // one column short of the last glyph's image
    small.height = 192;
    small.pixels.assign(static_cast<size_t>(small.width) * small.height, 0);
    GameDir too_small;
    std::remove(too_small.file("FONT.PCX").c_str());
    ASSERT_TRUE(pcx_save(too_small.file("FONT.PCX").c_str(), small, palette));
    expect_data_fault(run_headless(too_small), "FONT.PCX", "too small");

    // Big enough but blank: no glyph has a width marker, and measuring must still end.
    PcxImage blank = small;
    blank.width = 512;
    blank.pixels.assign(static_cast<size_t>(blank.width) * blank.height, 0);
    GameDir unmarked;
    std::remove(unmarked.file("FONT.PCX").c_str());
    ASSERT_TRUE(pcx_save(unmarked.file("FONT.PCX").c_str(), blank, palette));
    RunResult outcome = run_headless(unmarked);
    EXPECT_EQ(outcome.status, EXIT_STATUS_INPUT_ENDED) << outcome.err;
    EXPECT_EQ(outcome.err, "script ended\n");
}

TEST(DataFaults, MissingTileFileEndsWithAPlainWord) {
    GameDir dir;
    std::remove(dir.file("GRAPHICS.BIN").c_str());
    expect_data_fault(run_headless(dir), "GRAPHICS.BIN", "missing");
}

// Data files that are not regular files are refused at once: a FIFO would stall the open for ever (the
// runner's time limit makes that status 124), a link to an endless device would be read into memory
// without end, and a directory would read as an empty tile file.
TEST(DataFaults, DataFilesThatAreNotRegularFilesAreRefusedAtOnce) {
    const struct {
        const char *file;
        const char *what;
        void (*make)(const std::string &path);
    } cases[] = {
        {"FONT.PCX", "a FIFO", [](const std::string &path) { ASSERT_EQ(mkfifo(path.c_str(), 0644), 0); }},
        {"FONT.PCX", "a link to an endless device",
         [](const std::string &path) { ASSERT_EQ(symlink("/dev/zero", path.c_str()), 0); }},
        {"FONT.PCX", "a directory", [](const std::string &path) { ASSERT_EQ(mkdir(path.c_str(), 0755), 0); }},
        {"GRAPHICS.BIN", "a FIFO", [](const std::string &path) { ASSERT_EQ(mkfifo(path.c_str(), 0644), 0); }},
        {"GRAPHICS.BIN", "a link to an endless device",
         [](const std::string &path) { ASSERT_EQ(symlink("/dev/zero", path.c_str()), 0); }},
        {"GRAPHICS.BIN", "a directory",
         [](const std::string &path) { ASSERT_EQ(mkdir(path.c_str(), 0755), 0); }},
    };
    for (const auto &c : cases) {
        GameDir dir;
        std::remove(dir.file(c.file).c_str());
        c.make(dir.file(c.file));
        RunResult outcome = run_headless(dir);
        expect_data_fault(outcome, c.file, c.what);
        EXPECT_NE(outcome.err.find("not a regular file"), std::string::npos) << c.what << ": " << outcome.err;
    }
}

// A glyph sheet is read up to 4 MiB: a real sheet padded to exactly that plays, one byte more is refused.
TEST(DataFaults, GlyphSheetLargerThanTheBoundIsRefused) {
    const size_t bound = 4u << 20;
    Bytes padded = data_file("FONT.PCX");
    ASSERT_LT(padded.size(), bound);
    padded.resize(bound, 0);
    GameDir fits;
    replace_file(fits, "FONT.PCX", padded);
    RunResult played = run_headless(fits);
    EXPECT_EQ(played.status, EXIT_STATUS_INPUT_ENDED) << played.err;
    EXPECT_EQ(played.err, "script ended\n");

    padded.push_back(0);
    GameDir too_large;
    replace_file(too_large, "FONT.PCX", padded);
    RunResult refused = run_headless(too_large);
    expect_data_fault(refused, "FONT.PCX", "one byte beyond the bound");
    EXPECT_NE(refused.err.find("larger"), std::string::npos) << refused.err;
}

// A short tile file leaves every pixel it does not reach black (palette entry 0); bytes beyond the
// 4608 of the tiles are never read. Everything else on the screen is as with the whole file.
TEST(DataFaults, ShortAndOverlongTileFiles) {
    const Bytes tiles = data_file("GRAPHICS.BIN");
    ASSERT_EQ(tiles.size(), 4608u);
    GameDir whole_dir;
    RunResult whole = run_headless(whole_dir);
    ASSERT_EQ(whole.status, EXIT_STATUS_INPUT_ENDED) << whole.err;
    int width = 0, height = 0;
    const Bytes normal = png_pixels(read_file(whole_dir.file("shot.png")), &width, &height);
    ASSERT_EQ(width, 640);
    ASSERT_EQ(normal.size(), 640u * 480u);
    ASSERT_EQ(whole.screen.rows(), SCREEN_ROWS);

    Bytes overlong(tiles);
    overlong.insert(overlong.end(), 1000, 0x85);
    // Whether the cut reaches a tile that the map shows (the last tile, the player in water, is not shown).
    const struct {
        const char *what;
        Bytes bytes;
        bool blacks_a_shown_tile;
    } cases[] = {
        {"empty", {}, true},
        {"cut inside the second tile", Bytes(tiles.begin(), tiles.begin() + 300), true},
        {"cut after seven tiles and a half", Bytes(tiles.begin(), tiles.begin() + 7 * 256 + 128), true},
        {"one byte short", Bytes(tiles.begin(), tiles.end() - 1), false},
        {"a thousand bytes too long", overlong, false},
    };
    for (const auto &c : cases) {
        GameDir dir;
        replace_file(dir, "GRAPHICS.BIN", c.bytes);
        RunResult cut = run_headless(dir);
        ASSERT_EQ(cut.status, EXIT_STATUS_INPUT_ENDED) << c.what << ": " << cut.err;
        ASSERT_EQ(cut.screen, whole.screen) << c.what;
        const Bytes shown = png_pixels(read_file(dir.file("shot.png")), &width, &height);
        ASSERT_EQ(shown.size(), normal.size()) << c.what;
        size_t length = c.bytes.size();
        int wrong = 0, black_tile_pixels = 0;
        for (int y = 0; y < 28; y++)
            for (int x = 0; x < 40; x++) {
                int n = (cut.screen.glyph(x, y) & 255) - 224;
                bool tile = n >= 0 && n < 18;
                for (int r = 0; r < 16; r++)
                    for (int col = 0; col < 16; col++) {
                        size_t at = static_cast<size_t>(16 * y + r) * 640 + 16 * x + col;
                        bool read = !tile || static_cast<size_t>(n * 256 + r * 16 + col) < length;
                        uint8_t expected = read ? normal[at] : 0;
                        wrong += shown[at] != expected;
                        black_tile_pixels += tile && !read;
                    }
            }
        EXPECT_EQ(wrong, 0) << c.what;
        EXPECT_EQ(black_tile_pixels > 0, c.blacks_a_shown_tile) << c.what;
    }
}

// Without a display and with no terminal to play in (output to a file, or through a pipe as in
// `durnak | tee log`): the reason, then how to play without a display, then the error line.
TEST(DataFaults, WindowGameWithoutADisplay) {
#ifndef DURNAK_WINDOW_GAME
    GTEST_SKIP() << "the window game is not part of this build";
#else
    const std::string game = std::string("env -u DISPLAY -u WAYLAND_DISPLAY '") + DURNAK_WINDOW_GAME + "'";
    const struct {
        const char *what;
        std::string program;
    } cases[] = {
        {"output to a file", game + " </dev/null"},
        {"output through a pipe",
         "sh -c \"{ " + game + " </dev/null; echo \\$? >status.txt; } | cat; exit \\$(cat status.txt)\""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        GameDir dir;
        WindowOutcome outcome = run_in(dir, c.program);
        EXPECT_EQ(outcome.status, 1) << outcome.err;
        std::string words = plain_words_before_error(outcome.err);
        ASSERT_NE(words, "") << outcome.err;
        EXPECT_EQ(words.rfind("The Durnak needs a graphics display", 0), 0u) << outcome.err;
        EXPECT_NE(words.find("check DISPLAY).\nIts input and output are not a terminal (a pipe or a file)"),
                  std::string::npos)
            << outcome.err;
        EXPECT_NE(words.find("run the game in a terminal"), std::string::npos) << outcome.err;
        EXPECT_NE(words.find("durnak --terminal from one.\n"), std::string::npos) << outcome.err;
        EXPECT_EQ(read_text(dir.file("stdout.txt")), "");
    }
#endif
}

} // namespace
