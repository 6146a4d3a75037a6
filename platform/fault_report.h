// Test hooks only: a fault of the program found while it runs (a road
// breaking a rule no single test can see) is reported with the calls that
// led to it.
#pragma once
#include <string>

#ifdef ZELSAL_TEST_FAULTS
// The calls that led to a place, kept to be named in a later report.
struct PlatCalls {
  void* at[24];
  int depth = 0;
};
void PlatTakeCalls(PlatCalls* calls);
// `what` and the calls that led here (and, when given, the `earlier`
// calls under their title): appended to the file that the environment
// variable `listVariable` names, the program going on; with the variable
// unset, written to standard error and the program stopped.
void PlatReportFault(const std::string& what, const char* listVariable, const PlatCalls* earlier = nullptr,
                     const char* earlierTitle = nullptr);
#endif
