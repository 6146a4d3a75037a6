// Screen resources: the fixed text of a window, lines of 78 characters, and
// the rows and columns a window needs to show that text whole.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The lines of screen resource `resource` up to an embedded NUL, each without
// its trailing blanks; none when the resource is missing.
std::vector<std::string> ScreenLines(int16_t resource);

// The text of a screen resource: its lines and its longest line.
struct ScreenSize {
  int rows;
  int cols;
};
ScreenSize ScreenTextSize(int16_t resource);
