// Why a file or a print job could not be written, in the operator's words,
// for the causes a full disk, a folder that cannot be written or a print
// queue meet.
#pragma once
#include <string>

#include "platform/plat_result.h"

// The cause as one short line in the system's character set; empty for any
// other cause (the system error tells it then).
std::string FileCauseText(PlatCause cause = PlatLastCause());

// Why a file was refused, in the operator's words: its cause, naming the
// file, and what to do.
struct FileRefusalText {
  std::string why, todo;
};
// The refusal that a failure of `cause` (PlatCause) on the file `file` (its
// name without the folder) stands for; PLAT_CAUSE_HELD: another
// workstation held it and the operator gave up waiting.
FileRefusalText FileRefusalOf(const std::string& file, int cause);

// The system's text of the last failure (PlatLastErrorText, UTF-8) in the
// program's code page: the form a box or the error log is given it in.
std::string LastErrorText();
// The cause in the operator's words when it is one of those, else the
// system's text, both in the program's code page.
std::string FailureCauseText();
