// The check of standard output at the end of each program.
#include "platform/std_output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

void std_output_reserve() {
    if (fcntl(STDOUT_FILENO, F_GETFD) != -1 || errno != EBADF) return;
    // Writes to a descriptor open only for reading fail as they would on a closed one.
    int fd = open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (fd < 0 || fd == STDOUT_FILENO) return;
    dup2(fd, STDOUT_FILENO);
    close(fd);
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
