// A shim on the system's positioned write, shared by the tests of this folder
// that cut a writer short: once armed, the k-th write to the chosen file is
// the last thing the process does (a kill, a crash, a power cut at that
// moment), or the writes to it fail as on a full disk. A test may also step
// in before each write to the chosen file.
#pragma once

// The chosen file: the descriptor `shim_fd`, or any file whose path holds
// `shim_path`.
extern int shim_fd;
extern const char* shim_path;
// Writes to the chosen file left until the armed one; 0 disarms.
extern long shim_left;
// Every write to the chosen file fails (a full disk) instead.
extern bool shim_fails;
// The armed write stops the process (a live writer caught mid-change) instead of killing it.
extern bool shim_stops;
// Called before each write to the chosen file while set.
extern void (*shim_before)();
