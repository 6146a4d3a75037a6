// A shim on the system's stat calls, shared by the tests of this folder that
// need a file system whose times are coarser than this one's where none can
// be mounted: whole seconds (ext3, ext4 with 128-byte inodes, FAT, many
// network shares), or fractions that move by a tick of their own. While not
// 0, every time the process is told of a file or folder is cut down to a
// whole number of these nanoseconds, as such a file system reports it.
#pragma once

constexpr long kWholeSecondTick = 1000 * 1000 * 1000;
extern long shim_times_tick_ns;
