// Reading the files the game is given (data files, save slots): opened without blocking and read only
// when they are regular files, never beyond a bound, so that a FIFO or a device cannot stall the game or
// fill its memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

enum FileRead {
    FILE_READ_OK,
    FILE_READ_LONGER,  // the first `limit` bytes were read; the file holds more
    FILE_READ_MISSING, // no such file (or a symbolic link to nothing)
    FILE_READ_NOT_REGULAR,
    FILE_READ_FAILED // it could not be opened or read
};

// A descriptor open for reading on a regular file, or -1 with errno set (EINVAL for anything but a
// regular file: a FIFO, a device, a directory). The open itself never waits.
int regular_file_open(const char *path);

// Reads at most `limit` bytes of the regular file into data, which it replaces.
FileRead regular_file_read(const char *path, size_t limit, std::vector<uint8_t> *data);
