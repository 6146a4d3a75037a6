// A job's output that could not be written for a full disk or a refused or
// read-only folder, or raw bytes a printer or its queue did not take: the
// operator is told the cause in words, with the file (or, for a printer, the
// printer the document was made for), once a job.
#pragma once

// True when the last platform failure had such a cause, or the job's raw
// bytes went to a printer, and the operator was told; otherwise nothing is
// shown and the caller logs the failure as before. The job ends failed
// either way.
bool TellJobOutputFailure();

// The job's output file failed a write or its close: told as above, else
// logged with the system's error; either way the job ends failed. -1.
int JobOutputFailed();
