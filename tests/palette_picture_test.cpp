// The palettes measured on the runner's pictures of every kind of scene: high-contrast keeps every colour
// at 7:1 or more against the black background, deuteranopia keeps colours apart that normal sight tells
// apart, and the default palette draws the very pictures of a run without --palette.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "game/tiles.h"
#include "tests/png_read.h"
#include "tests/runner.h"
#include "tests/scenario_support.h"

namespace {

using Rgb = std::array<uint8_t, 3>;

double linear(uint8_t channel) {
    double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// WCAG's contrast ratio against black.
double contrast_on_black(const Rgb &rgb) {
    double l = 0.2126 * linear(rgb[0]) + 0.7152 * linear(rgb[1]) + 0.0722 * linear(rgb[2]);
    return (l + 0.05) / 0.05;
}

// CIELAB (D65) of a colour in linear RGB.
std::array<double, 3> lab(const std::array<double, 3> &c) {
    double x = (0.4124564 * c[0] + 0.3575761 * c[1] + 0.1804375 * c[2]) / 0.95047;
    double y = 0.2126729 * c[0] + 0.7151522 * c[1] + 0.0721750 * c[2];
    double z = (0.0193339 * c[0] + 0.1191920 * c[1] + 0.9503041 * c[2]) / 1.08883;
    auto f = [](double t) { return t > 216.0 / 24389 ? std::cbrt(t) : t * 24389 / 27 / 116 + 16.0 / 116; };
    return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

// Machado, Oliveira and Fernandes's deuteranopia at severity 1, in linear RGB, clamped.
std::array<double, 3> deuteranope_sees(const Rgb &rgb) {
    static const double M[3][3] = {
        {0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}};
    std::array<double, 3> in = {linear(rgb[0]), linear(rgb[1]), linear(rgb[2])}, out{};
    for (int i = 0; i < 3; i++)
        out[i] = std::fmin(1.0, std::fmax(0.0, M[i][0] * in[0] + M[i][1] * in[1] + M[i][2] * in[2]));
    return out;
}

double delta_e(const std::array<double, 3> &a, const std::array<double, 3> &b) {
    std::array<double, 3> la = lab(a), lb = lab(b);
    return std::sqrt((la[0] - lb[0]) * (la[0] - lb[0]) + (la[1] - lb[1]) * (la[1] - lb[1]) +
                     (la[2] - lb[2]) * (la[2] - lb[2]));
}

std::array<double, 3> seen(const Rgb &rgb) {
    return {linear(rgb[0]), linear(rgb[1]), linear(rgb[2])};
}

// A scene: the keys that show it, from a record loaded out of slot 9 when one is given.
struct Scene {
    std::string name;
    std::string keys;
    bool from_slot;
    GameRecord record;
};

std::vector<Scene> every_kind_of_scene(const GameDir &dir) {
    const uint32_t world = 11; // its woods, swamp and tower are reached by the scenario helpers
    std::vector<Scene> scenes = {{"the title", "", false, {}},
                                 {"the name", "SPACE N", false, {}},
                                 {"the classes", "SPACE N F r e d ENTER", false, {}},
                                 {"the help", "SPACE F1", false, {}}};
    RunResult map = dir.run(new_fred("1"), world);
    GameRecord overland = map.game();
    scenes.push_back({"the overland map", "", true, overland});
    scenes.push_back({"the rating", "E", true, overland});
    scenes.push_back({"the help on the map", "F1 F1", true, overland});
    for (int entrance : {TILE_WOODS, TILE_SWAMP}) {
        RunResult field = enter_first(dir, map, entrance);
        scenes.push_back({entrance == TILE_WOODS ? "a woods" : "a swamp", "", true, field.game()});
        int door_x = 0, door_y = 0;
        if (field.screen.find(TILE_DOOR, &door_x, &door_y)) {
            RunResult inside = step_in(dir, field.game(), door_x, door_y, TILE_DOOR);
            scenes.push_back({entrance == TILE_WOODS ? "the temple" : "the lair", "", true, inside.game()});
        }
    }
    for (int floor = 1; floor <= 6; floor++)
        scenes.push_back({"the tower's floor " + std::to_string(floor), "", true,
                          tower_floor(dir, overland, floor).game()});
    // Clock 11's first turn in place on an open square meets a monster, with surprise: the fight's
    // panel and its question.
    int x = 0, y = 0;
    if (find_open_square(map, &x, &y)) {
        GameRecord fighter = standing_at(overland, x, y, GLYPH_BLANK);
        fighter.combat_str = 30;
        fighter.psi_str = 60;
        fighter.stamina = 100;
        scenes.push_back({"a fight", "5 A", true, fighter});
    }
    return scenes;
}

// The colours a scene's picture shows, drawn with the palette ("" for none given).
std::set<Rgb> colours_shown(const GameDir &dir, const Scene &scene, const std::string &palette,
                            std::vector<uint8_t> *png_bytes = nullptr) {
    std::string png = dir.file("scene.png");
    std::string args = "--png " + png + (palette.empty() ? "" : " --palette " + palette);
    if (scene.from_slot) put_slot(dir, 9, scene.record);
    RunResult run = dir.run((scene.from_slot ? load_slot(9) : std::string()) + scene.keys, 11, args);
    EXPECT_EQ(run.status, 3) << run.err;
    PngPicture picture;
    std::string why;
    EXPECT_TRUE(png_read(png, &picture, &why)) << why;
    if (png_bytes) *png_bytes = read_file(png);
    std::set<Rgb> shown;
    for (uint8_t index : picture.pixels)
        shown.insert(picture.palette[index]);
    return shown;
}

class PalettePictures : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        dir = new GameDir;
        scenes = new std::vector<Scene>(every_kind_of_scene(*dir));
    }
    static void TearDownTestSuite() {
        delete scenes;
        delete dir;
    }
    static GameDir *dir;
    static std::vector<Scene> *scenes;
};
GameDir *PalettePictures::dir = nullptr;
std::vector<Scene> *PalettePictures::scenes = nullptr;

TEST_F(PalettePictures, EveryKindOfSceneIsThere) {
    std::set<std::string> names;
    for (const Scene &scene : *scenes)
        names.insert(scene.name);
    for (const char *name :
         {"a woods", "a swamp", "the temple", "the lair", "a fight", "the tower's floor 6"})
        EXPECT_TRUE(names.count(name)) << name << " was not reached";
}

TEST_F(PalettePictures, HighContrastKeepsEveryColourAtSevenToOneOnBlack) {
    const Rgb black = {0, 0, 0};
    for (const Scene &scene : *scenes) {
        SCOPED_TRACE(scene.name);
        for (const Rgb &rgb : colours_shown(*dir, scene, "high-contrast")) {
            if (rgb == black) continue;
            EXPECT_GE(contrast_on_black(rgb), 7.0) << int(rgb[0]) << "," << int(rgb[1]) << "," << int(rgb[2]);
        }
    }
}

TEST_F(PalettePictures, TheDefaultColoursFallShortThere) {
    // The measure finds what the palette is for: the game's own dark blue is far below 7:1.
    double lowest = 21;
    for (const Scene &scene : *scenes)
        for (const Rgb &rgb : colours_shown(*dir, scene, ""))
            if (rgb != Rgb{0, 0, 0}) lowest = std::fmin(lowest, contrast_on_black(rgb));
    EXPECT_LT(lowest, 7.0);
}

TEST_F(PalettePictures, DeuteranopiaKeepsApartWhatNormalSightTellsApart) {
    // Over every two colours any scene shows, pictures taken together.
    std::set<Rgb> all;
    for (const Scene &scene : *scenes) {
        std::set<Rgb> shown = colours_shown(*dir, scene, "deuteranopia");
        all.insert(shown.begin(), shown.end());
    }
    EXPECT_GE(all.size(), 4u);
    for (auto a = all.begin(); a != all.end(); ++a)
        for (auto b = std::next(a); b != all.end(); ++b) {
            if (delta_e(seen(*a), seen(*b)) < 20) continue;
            EXPECT_GE(delta_e(deuteranope_sees(*a), deuteranope_sees(*b)), 20)
                << int((*a)[0]) << "," << int((*a)[1]) << "," << int((*a)[2]) << " and " << int((*b)[0])
                << "," << int((*b)[1]) << "," << int((*b)[2]);
        }
}

TEST_F(PalettePictures, TheGamesOwnColoursCollapseUnderTheSimulation) {
    // The same measure fails the default palette: its green and yellow meet.
    std::set<Rgb> all;
    for (const Scene &scene : *scenes) {
        std::set<Rgb> shown = colours_shown(*dir, scene, "");
        all.insert(shown.begin(), shown.end());
    }
    double worst = 100;
    for (auto a = all.begin(); a != all.end(); ++a)
        for (auto b = std::next(a); b != all.end(); ++b)
            if (delta_e(seen(*a), seen(*b)) >= 20)
                worst = std::fmin(worst, delta_e(deuteranope_sees(*a), deuteranope_sees(*b)));
    EXPECT_LT(worst, 20);
}

TEST_F(PalettePictures, TheDefaultPaletteDrawsThePicturesOfARunWithout) {
    for (const Scene &scene : *scenes) {
        SCOPED_TRACE(scene.name);
        std::vector<uint8_t> without, with_default;
        colours_shown(*dir, scene, "", &without);
        colours_shown(*dir, scene, "default", &with_default);
        EXPECT_EQ(without, with_default);
    }
}

} // namespace
