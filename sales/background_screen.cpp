/*
 * Cuts a screen resource's lines to the room given and paints them into the current window;
 * pokaz_tlo splits again at the line feeds what tekst_tla joined.
 */
#include "sales/background_screen.h"

#include <algorithm>
#include <vector>

#include "ui/desktop.h"
#include "ui/screen_text.h"
#include "ui/window4.h"

std::string tekst_tla(int16_t resource, int width, int rows) {
  std::vector<std::string> lines = ScreenLines(resource);
  size_t room = static_cast<size_t>(std::max(width, 0));
  std::string text;
  for (size_t line = 0; line < lines.size() && (rows == 0 || line < static_cast<size_t>(rows)); line++) {
    std::string shown = lines[line].substr(0, room);
    // For an all-blank line the search gives npos, and npos + 1 wraps to 0, so the whole line is
    // erased.
    shown.erase(shown.find_last_not_of(' ') + 1);
    if (line > 0) text += '\n';
    text += shown;
  }
  return text;
}

void pokaz_tlo(int16_t resource, int row, int col, int rows) {
  Window4* window = Desktop.curWindow;
  if (!window) return;
  std::string text = tekst_tla(resource, window->width - col, rows);
  size_t start = 0;
  for (int line = row; start <= text.size(); line++) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    // An empty line draws nothing but still takes its row: "A\n\nB" from row 2 puts B on row 4.
    if (end > start) w4num(line, col, text.c_str() + start, static_cast<int>(end - start));
    start = end + 1;
  }
}
