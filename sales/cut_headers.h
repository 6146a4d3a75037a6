// Lines left by headers cut off the end of their table (a crash of the file
// system, a copy cut short, its record count then set to what the file
// holds). A new header takes the record count + 1 as its REC, the number
// such lines still carry: they are removed before any header can take it.
#pragma once

// At the register's opening: removes the lines whose REK lies past the
// headers' record count, and tells the operator and the error log which
// documents they belonged to.
void RemoveLinesOfCutHeaders();
