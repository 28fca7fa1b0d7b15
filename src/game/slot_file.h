// The file operations behind the save slots, gathered in one table so that tests can make any of them fail.
#pragma once

#include <cstddef>

// Each returns what its POSIX namesake returns: a descriptor or a count, or -1 with errno set.
struct SlotFileOps {
    int (*open_new)(const char *path);  // create a file that must not exist yet, for writing
    int (*open_read)(const char *path); // open an existing file for reading
    long (*write)(int fd, const void *data, size_t size);
    long (*read)(int fd, void *data, size_t size);
    int (*flush)(int fd); // push the written bytes to the disk
    int (*close)(int fd);
    int (*rename)(const char *from, const char *to);
    int (*remove)(const char *path);
};

extern const SlotFileOps SLOT_FILE_REAL;

const SlotFileOps *slot_file_ops();
// Null puts the real operations back.
void slot_file_set_ops(const SlotFileOps *ops);
