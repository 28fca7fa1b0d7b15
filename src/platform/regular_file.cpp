// Opening only regular files, without blocking, and reading them with a bound.
#include "platform/regular_file.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

enum { READ_BLOCK = 65536 };

int regular_file_open(const char *path) {
    // O_NONBLOCK: opening a FIFO with no writer would otherwise wait for one for ever.
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat info;
    int error = 0;
    if (fstat(fd, &info) != 0)
        error = errno;
    else if (!S_ISREG(info.st_mode))
        error = EINVAL;
    if (error != 0) {
        close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

// Appends to data until it holds `size` bytes or the file ends; false on a read error.
static bool regular_file_fill(int fd, size_t size, std::vector<uint8_t> *data) {
    while (data->size() < size) {
        size_t at = data->size();
        data->resize(std::min(size, at + READ_BLOCK));
        ssize_t count = read(fd, data->data() + at, data->size() - at);
        if (count <= 0) {
            data->resize(at);
            if (count < 0 && errno == EINTR) continue;
            return count == 0;
        }
        data->resize(at + static_cast<size_t>(count));
    }
    return true;
}

FileRead regular_file_read(const char *path, size_t limit, std::vector<uint8_t> *data) {
    data->clear();
    int fd = regular_file_open(path);
    if (fd < 0) {
        if (errno == ENOENT) return FILE_READ_MISSING;
        return errno == EINVAL ? FILE_READ_NOT_REGULAR : FILE_READ_FAILED;
    }
    // One byte beyond the limit tells a file of exactly `limit` bytes from a longer one.
    bool read = regular_file_fill(fd, limit + 1, data);
    close(fd);
    if (!read) {
        data->clear();
        return FILE_READ_FAILED;
    }
    if (data->size() <= limit) return FILE_READ_OK;
    data->resize(limit);
    return FILE_READ_LONGER;
}
