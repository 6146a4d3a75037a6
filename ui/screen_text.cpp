/*
 * Cuts a block of resource text into rows by counting characters, not by looking for line breaks.
 * The size is measured on those same rows, after their trailing blanks are gone.
 */
#include "ui/screen_text.h"

#include <algorithm>
#include <cstring>

#include "env/messages.h"

namespace {

constexpr size_t SCREEN_LINE = 78;

// The lookup takes a routine that names the resource.
int16_t wantedResource;
int16_t WantedResource() { return wantedResource; }

}  // namespace

std::vector<std::string> ScreenLines(int16_t resource) {
  // Must be set before the lookup, which calls WantedResource without an argument.
  wantedResource = resource;
  uint16_t size = 0;
  const unsigned char* data = EnvFindRcData(RC_ACTIVE_INSTANCE, WantedResource, &size);
  std::vector<std::string> lines;
  if (!data) return lines;
  std::string screen(reinterpret_cast<const char*>(data), strnlen(reinterpret_cast<const char*>(data), size));
  for (size_t at = 0; at < screen.size(); at += SCREEN_LINE) {
    std::string line = screen.substr(at, SCREEN_LINE);
    // For an all-blank line the search gives npos, and npos + 1 is 0, so the row stays but becomes
    // empty.
    line.erase(line.find_last_not_of(' ') + 1);
    lines.push_back(line);
  }
  return lines;
}

ScreenSize ScreenTextSize(int16_t resource) {
  std::vector<std::string> lines = ScreenLines(resource);
  size_t widest = 0;
  for (const std::string& line : lines) widest = std::max(widest, line.size());
  return {static_cast<int>(lines.size()), static_cast<int>(widest)};
}
