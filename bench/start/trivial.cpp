// The yardstick of the start benchmark: a C++ program that links only the
// standard library and uses it (a string written to standard output).
#include <iostream>
#include <string>

int main(int argc, char**) {
  std::string text = "start " + std::to_string(argc);
  std::cout << text << '\n';
  return 0;
}
