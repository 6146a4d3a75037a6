// A stdio stream over a file of the file service, for writers built on FILE*:
// its bytes go through PlatFileWrite, so a failure keeps its cause (and the
// test hook of the file service holds), and a close that fails says so.
#pragma once
#include <cstdio>

#include "platform/files.h"

// Opened as PlatFileOpen opens (read and write when `access` asks for it),
// positioned at the start; nullptr with the platform failure kept. fwrite,
// fflush and fclose report a failed write or close as stdio does, with the
// cause in PlatLastCause().
FILE* PlatFileOpenStream(const char* path, PlatAccess access, PlatDisposition disposition);
