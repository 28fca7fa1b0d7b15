// The check of standard output at the end of each program.
#include "platform/std_output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <initializer_list>
#include <unistd.h>

void std_output_reserve() {
    for (int reserved : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if (fcntl(reserved, F_GETFD) != -1 || errno != EBADF) continue;
        // Not close-on-exec: a program started from here finds it too. Opened on the lowest free
        // descriptor, which is this one when those below are open.
        int fd = open("/dev/null", O_RDONLY);
        if (fd < 0) return;
        if (fd != reserved) {
            dup2(fd, reserved);
            close(fd);
        }
    }
}

int std_output_status(const char *program, int status) {
    // The reason is known only from the write that failed: a buffer that failed earlier is gone.
    errno = 0;
    bool flushed = std::fflush(stdout) == 0;
    int error = errno;
    if (flushed && !std::ferror(stdout)) return status;
    if (error != 0)
        std::fprintf(stderr, "%s: cannot write standard output: %s\n", program, std::strerror(error));
    else
        std::fprintf(stderr, "%s: cannot write standard output\n", program);
    return 1;
}
