// Every test process that can write documents checks their writes against
// their marks from its start, as the program does.
#include "tables/document_mark_check.h"

#ifdef ZELSAL_DOCUMENT_MARK_CHECK
namespace {
const bool documentMarksChecked = (CheckDocumentMarks(true), true);
}  // namespace
#endif
