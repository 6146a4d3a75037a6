// An end request (a signal) answers every key wait with Esc, as an operator
// leaving each window would. Where Esc is no refusal (it picks a way on, or
// declines to stop), such an answer is none the operator gave: the work is
// refused there, and a batch already running stops between its documents.
#pragma once

// True once the program was asked to end: the answer just read came from it.
bool EndRequested();
// A batch stopped by the end request: the error log says how many of its
// documents were done, `done` naming them ("dopisano dokumentów kasowych",
// UTF-8).
void LogBatchStoppedForEnd(const char* done, int count);
