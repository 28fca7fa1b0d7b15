// The shared scaler applied to a 640x480 picture (a binary PPM, as ImageMagick's convert writes it), for
// the window and page tests to compare the screen with: the picture as full screen shows it on a screen of
// the given size, centred on black, or (--window) as the window shows it on a desktop of that size.
//
// Usage: durnak-scale-picture [--window] sharp|whole|default WIDTH HEIGHT IN.ppm OUT.ppm
//        durnak-scale-picture [--window] --mode WIDTH HEIGHT
// "default" is the rule the windows follow when the player has made no choice; --mode prints which mode
// that rule gives ("sharp" or "whole"). The picture's size and place in OUT.ppm are printed, as
// WIDTHxHEIGHT+X+Y.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/scale.h"

namespace {

[[noreturn]] void fail(const std::string &what) {
    std::fprintf(stderr, "durnak-scale-picture: %s\n", what.c_str());
    std::exit(2);
}

// The picture as palette entries, the palette made of its colours in the order they first appear.
void read_picture(const char *path, std::vector<uint8_t> *frame, uint8_t rgb[768]) {
    std::FILE *in = std::fopen(path, "rb");
    if (!in) fail(std::string("cannot read ") + path);
    int width = 0, height = 0, top = 0;
    if (std::fscanf(in, "P6 %d %d %d", &width, &height, &top) != 3 || std::fgetc(in) == EOF)
        fail(std::string(path) + " is no binary PPM");
    if (width != PIXELS_W || height != PIXELS_H || top != 255)
        fail(std::string(path) + " is not 640x480, 8 bits");
    std::vector<uint8_t> pixels(PIXELS_W * PIXELS_H * 3);
    if (std::fread(pixels.data(), 1, pixels.size(), in) != pixels.size())
        fail(std::string(path) + " is cut short");
    std::fclose(in);
    std::memset(rgb, 0, 768);
    int colours = 0;
    frame->resize(PIXELS_W * PIXELS_H);
    for (size_t i = 0; i < frame->size(); i++) {
        const uint8_t *pixel = &pixels[3 * i];
        int entry = 0;
        while (entry < colours && std::memcmp(rgb + 3 * entry, pixel, 3) != 0)
            entry++;
        if (entry == colours) {
            if (colours == 256) fail(std::string(path) + " has more than 256 colours");
            std::memcpy(rgb + 3 * colours++, pixel, 3);
        }
        (*frame)[i] = static_cast<uint8_t>(entry);
    }
}

} // namespace

int main(int argc, char **argv) {
    bool window = argc > 1 && std::strcmp(argv[1], "--window") == 0;
    if (window) argv++, argc--;
    if (argc == 4 && std::strcmp(argv[1], "--mode") == 0) {
        int space_w = std::atoi(argv[2]), space_h = std::atoi(argv[3]);
        if (window) scale_window_space(space_w, space_h, &space_w, &space_h);
        std::puts(scale_default_mode(space_w, space_h) == SCALE_SHARP ? "sharp" : "whole");
        return 0;
    }
    if (argc != 6)
        fail("usage: durnak-scale-picture [--window] sharp|whole|default WIDTH HEIGHT IN.ppm OUT.ppm");
    int width = std::atoi(argv[2]), height = std::atoi(argv[3]);
    if (width < 1 || height < 1) fail("the size must be positive");
    int space_w = width, space_h = height;
    if (window) scale_window_space(width, height, &space_w, &space_h);
    ScaleMode mode = std::strcmp(argv[1], "sharp") == 0   ? SCALE_SHARP
                     : std::strcmp(argv[1], "whole") == 0 ? SCALE_WHOLE
                     : std::strcmp(argv[1], "default") == 0
                         ? scale_default_mode(space_w, space_h)
                         : (fail(std::string("no mode ") + argv[1]), SCALE_WHOLE);
    std::vector<uint8_t> frame;
    uint8_t rgb[768];
    read_picture(argv[4], &frame, rgb);
    ScaleView view;
    int out_w = width, out_h = height;
    if (window) {
        scale_window_view(&view, width, height, mode);
        out_w = view.width;
        out_h = view.height;
    } else {
        scale_view_set(&view, width, height, mode);
    }
    std::vector<uint32_t> picture(static_cast<size_t>(view.width) * view.height);
    scale_picture(view, frame.data(), {0, 0, PIXELS_W - 1, PIXELS_H - 1}, rgb, {16, 8, 0, 0},
                  reinterpret_cast<uint8_t *>(picture.data()), view.width * 4);
    std::vector<uint8_t> screen(static_cast<size_t>(out_w) * out_h * 3, 0);
    for (int y = 0; y < view.height; y++)
        for (int x = 0; x < view.width; x++) {
            uint32_t pixel = picture[static_cast<size_t>(y) * view.width + x];
            uint8_t *to = &screen[(static_cast<size_t>(y + view.y) * out_w + x + view.x) * 3];
            to[0] = static_cast<uint8_t>(pixel >> 16);
            to[1] = static_cast<uint8_t>(pixel >> 8);
            to[2] = static_cast<uint8_t>(pixel);
        }
    std::FILE *out = std::fopen(argv[5], "wb");
    if (!out) fail(std::string("cannot write ") + argv[5]);
    std::fprintf(out, "P6\n%d %d\n255\n", out_w, out_h);
    bool written = std::fwrite(screen.data(), 1, screen.size(), out) == screen.size();
    if (std::fclose(out) != 0 || !written) fail(std::string("cannot write ") + argv[5]);
    std::printf("%dx%d+%d+%d\n", view.width, view.height, window ? 0 : view.x, window ? 0 : view.y);
    return 0;
}
