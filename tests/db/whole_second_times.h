// A shim on the system's stat calls, shared by the tests of this folder that
// need a file system whose times carry whole seconds only (ext3, ext4 with
// 128-byte inodes, FAT, many network shares) where none can be mounted:
// while set, every time the process is told of a file or folder has its
// fraction of a second cut off, as such a file system reports it.
#pragma once

extern bool shim_whole_seconds;
