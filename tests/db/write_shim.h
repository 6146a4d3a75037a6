// Every positioned write of the engine suite's process passes one shim: a
// test arms it to kill, stop or refuse the process at a write to one
// descriptor, or looks at each write before it is made.
#pragma once

struct WriteShim {
  int fd = -1;                         // the descriptor armed
  long left = 0;                       // its writes up to the one after which the process is killed
  bool fails = false;                  // its writes fail (a full disk) instead
  bool stops = false;                  // that write stops the process instead of killing it
  void (*before)(int fd) = nullptr;    // called before every write while set
};
inline WriteShim writeShim;
