// A fixture that seeds documents straight into their tables (a header and
// its lines, no work of a workstation under way) seeds them inside one of
// these: the check of documents' writes against their marks
// (tables/document_mark_check.h) is off while it lives.
#pragma once

#include "tables/document_mark_check.h"

class SeedingDocuments {
 public:
#ifdef ZELSAL_TEST_FAULTS
  SeedingDocuments() : checked_(CheckDocumentMarks(false)) {}
  ~SeedingDocuments() { CheckDocumentMarks(checked_); }
#else
  SeedingDocuments() {}
#endif
  SeedingDocuments(const SeedingDocuments&) = delete;
  SeedingDocuments& operator=(const SeedingDocuments&) = delete;

#ifdef ZELSAL_TEST_FAULTS
 private:
  bool checked_;
#endif
};
