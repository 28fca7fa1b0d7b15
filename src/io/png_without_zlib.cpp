// PNG writing in builds without zlib (WebAssembly, where no zlib is at hand): no file is written, and
// the caller reports it as any file that cannot be written. The browser page never writes one.
#include "io/png.h"

bool png_write_indexed(const char *, int, int, const uint8_t *, const uint8_t[768]) {
    return false;
}
