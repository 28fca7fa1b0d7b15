// The file operations behind the save slots, gathered in one table so that tests can make any of them fail.
#pragma once

#include <cstddef>

// Each returns what its POSIX namesake returns: a descriptor or a count, or -1 with errno set.
struct SlotFileOps {
    int (*open_new)(const char *path);  // create a file that must not exist yet, for writing, private
    int (*open_read)(const char *path); // open an existing regular file for reading, without waiting
    long (*write)(int fd, const void *data, size_t size);
    long (*read)(int fd, void *data, size_t size);
    int (*flush)(int fd);                   // push the written bytes to the disk
    int (*set_mode)(int fd, unsigned mode); // the permission bits of an open file
    int (*close)(int fd);
    int (*rename)(const char *from, const char *to);
    int (*flush_dir)(const char *path); // push a directory's entries (a rename) to the disk
    int (*remove)(const char *path);
};

extern const SlotFileOps SLOT_FILE_REAL;

const SlotFileOps *slot_file_ops();
// Null puts the real operations back.
void slot_file_set_ops(const SlotFileOps *ops);
