#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <utility>
#include "platform/resources.h"
#include "tests/ui/ui_fixture.h"

namespace {

using Screen = UiTest;

int Pixel(int x, int y) {
  int stride, width, height;
  const uint8_t* p = DesktopPixels(&stride, &width, &height);
  return p ? p[y * stride + x] : -1;
}

// Pixels of a cell in colour `colour`.
int CountInCell(int row, int col, int colour) {
  int n = 0;
  for (int y = 0; y < Desktop.cellHeight; y++)
    for (int x = 0; x < Desktop.cellWidth; x++)
      n += Pixel(col * Desktop.cellWidth + x, row * Desktop.cellHeight + y) == colour;
  return n;
}

TEST_F(Screen, FramePiecesHugTheCellEdges) {
  int h = w4define(2, 2, 6, 20);
  w4border(kStdFrame, 0x1E);   // yellow on blue
  w4activate(h);
  int x = 2 * 8, y = 2 * 16;   // the top-left corner cell
  EXPECT_EQ(Pixel(x, y), 14);
  EXPECT_EQ(Pixel(x + 1, y + 1), 14);   // two pixels thick in the default font
  EXPECT_EQ(Pixel(x + 7, y + 1), 14);   // the top edge runs across the cell
  EXPECT_EQ(Pixel(x + 1, y + 15), 14);  // the left edge runs down the cell
  EXPECT_EQ(Pixel(x + 2, y + 2), 1);
  EXPECT_EQ(Pixel(x + 7, y + 15), 1);
  int bx = 20 * 8 + 7, by = 6 * 16 + 15;   // bottom-right corner cell, its last pixel
  EXPECT_EQ(Pixel(bx, by), 14);
  EXPECT_EQ(Pixel(bx - 2, by - 2), 1);
}

TEST_F(Screen, GlyphOfAOgonekDiffersFromPlainA) {
  ImagePutText(0, 0, "\x86" "a", 2, 0x0F);
  ImageRepaint(0, 0, 2, 1);
  int ogonek = 0;   // ink below the baseline only in ą
  for (int y = 13; y < 16; y++)
    for (int x = 0; x < 8; x++) {
      EXPECT_NE(Pixel(8 + x, y), 15) << "a has no ink below its baseline";
      ogonek += Pixel(x, y) == 15;
    }
  EXPECT_GT(ogonek, 0);
  EXPECT_GT(CountInCell(0, 0, 15), 10);
  std::string image = Path("screen.ppm");
  ASSERT_EQ(DesktopWriteImage(image.c_str()), 0);
  std::string ppm = ReadFile(image);
  ASSERT_EQ(ppm.compare(0, 15, "P6\n640 480\n255\n"), 0);
  // a glyph pixel through the colour palette: white
  for (int y = 0; y < 16; y++)
    for (int x = 0; x < 8; x++)
      if (Pixel(x, y) == 15) {
        size_t at = 15 + (static_cast<size_t>(y) * 640 + x) * 3;
        EXPECT_EQ(static_cast<unsigned char>(ppm[at]), 252);
        EXPECT_EQ(static_cast<unsigned char>(ppm[at + 2]), 252);
        return;
      }
}

// Every pixel of a cell in the eight-pixel font: ink where the glyph's bit
// is set, the background elsewhere; a second drawing in other colours leaves
// nothing of the first, and the cells on either side keep theirs.
TEST_F(Screen, CellPixelsFollowTheGlyphBitsInBothColours) {
  ImagePutText(9, 3, "###", 3, 0x2E);   // yellow on green around the cell
  ImagePutText(10, 3, "A", 1, 0x1C);    // light red on blue
  ImageRepaint(9, 3, 3, 1);
  ImagePutText(10, 3, "A", 1, 0x4A);    // light green on red over it
  ImageRepaint(10, 3, 1, 1);
  ASSERT_EQ(Desktop.cellWidth, 8);
  const unsigned char* glyph = Desktop.glyphs + 'A' * 16;
  int ink = 0;
  for (int y = 0; y < 16; y++)
    for (int x = 0; x < 8; x++) {
      bool set = glyph[y] & (0x80 >> x);
      ink += set;
      ASSERT_EQ(Pixel(10 * 8 + x, 3 * 16 + y), set ? 10 : 4) << x << ", " << y;
    }
  EXPECT_GT(ink, 10);
  const unsigned char* hash = Desktop.glyphs + '#' * 16;
  for (int y = 0; y < 16; y++)
    for (int x = 0; x < 8; x++) {
      int expected = (hash[y] & (0x80 >> x)) ? 14 : 2;
      ASSERT_EQ(Pixel(9 * 8 + x, 3 * 16 + y), expected) << "left " << x << ", " << y;
      ASSERT_EQ(Pixel(11 * 8 + x, 3 * 16 + y), expected) << "right " << x << ", " << y;
    }
}

TEST_F(Screen, UnwrittenCellIsLightGreenAndPaletteFollowsTheVariant) {
  Desktop.cells[5 * 80 + 5] = 0;
  ImageRepaint(5, 5, 1, 1);
  EXPECT_EQ(CountInCell(5, 5, 10), 8 * 16);
  EXPECT_EQ(DesktopPalette()[13 * 3], 208);   // the pale khaki of the colour palette
  env->colourVariant = 'N';
  ScreenSwitchFont(1);                          // rebuilds the bitmap
  EXPECT_EQ(DesktopPalette()[1 * 3], 20);
  EXPECT_EQ(DesktopPalette()[1 * 3 + 2], 20);
}

TEST_F(Screen, FontSwitchLoadsTheFontTable) {
  struct FontCase {
    int asked, font, width, height;
  };
  const FontCase cases[] = {{4, 4, 10, 20}, {-1, 5, 12, 24}, {-1, 0, 8, 16}, {3, 3, 8, 13}, {9, 0, 8, 16}};
  for (const FontCase& c : cases) {
    ScreenSwitchFont(c.asked);
    EXPECT_EQ(Desktop.font, c.font);
    EXPECT_EQ(Desktop.cellWidth, c.width);
    EXPECT_EQ(Desktop.cellHeight, c.height);
    int stride, width, height;
    ASSERT_NE(DesktopPixels(&stride, &width, &height), nullptr);
    EXPECT_EQ(width, 80 * c.width);
    EXPECT_EQ(height, 30 * c.height);
    EXPECT_EQ(stride % 4, 0);
  }
  // a video start without a bitmap leaves it to the font switch
  w4init_undo();
  w4close_video(1);
  ASSERT_EQ(w4init_video(0), 0);
  int stride, width, height;
  EXPECT_EQ(DesktopPixels(&stride, &width, &height), nullptr);
  ScreenSwitchFont(Desktop.font);
  EXPECT_NE(DesktopPixels(&stride, &width, &height), nullptr);
  w4close_video(1);
  ASSERT_EQ(w4init_video(1), 0);
  // the 10-pixel font carries pixels 8 and 9 in the high bits of a row's second byte
  ScreenSwitchFont(4);
  ImagePutText(0, 0, 0xCB, 1, 0x0F);   // top edge piece: every pixel of its top rows
  ImageRepaint(0, 0, 1, 1);
  EXPECT_EQ(Pixel(9, 0), 15);
  EXPECT_EQ(Pixel(9, 1), 15);
  EXPECT_EQ(Pixel(9, 2), 0);
}

// A font asked by number whose grid the screen (800 x 600 here) cannot hold is
// refused with a box, and the font, the grid and the window stay; Ctrl+F4's
// step passes such fonts without a box and comes round to the first; a step
// that shrinks the grid always passes; at the main menu only the smallest
// grid has to fit, since the grid follows the window there.
TEST_F(Screen, AFontTheScreenCannotHoldIsRefused) {
  struct ScreenAreaReset {
    ~ScreenAreaReset() { HeadlessSetScreenArea(0, 0); }
  } reset;
  const std::string refused12 =
      "Czcionka 12 x 24 nie mieści się na ekranie (pulpit potrzebuje 960 x 720 punktów).";
  struct Case {
    const char* name;
    int menuLevel, cols, rows, from, asked;
    int font, cols2, rows2, clientWidth, clientHeight;   // after the step (the grid after the next key wait)
    std::string box;
  } cases[] = {
      {"module, 10 x 20 fills the screen", 2, 80, 30, 3, -1, 4, 80, 30, 800, 600, ""},
      {"module, Ctrl+F4 from 10 x 20 passes 12 x 24", 2, 80, 30, 4, -1, 0, 80, 30, 640, 480, ""},
      {"module, Ctrl+F4 over a grid no larger font fits keeps 8 x 13", 2, 100, 40, 3, -1, 3, 100, 40, 800, 520, ""},
      {"main menu, Ctrl+F4 from 10 x 20 passes 12 x 24", 1, 80, 30, 4, -1, 0, 80, 30, 640, 480, ""},
      {"module, 12 x 24 asked by number", 2, 80, 30, 0, 5, 0, 80, 30, 640, 480, refused12},
      {"module, a grid already taller than the screen shrinks", 2, 100, 40, 0, 3, 3, 100, 40, 800, 520, ""},
      {"module, a grid already taller than the screen grows", 2, 100, 40, 0, 4, 0, 100, 40, 800, 640,
       "Czcionka 10 x 20 nie mieści się na ekranie (pulpit potrzebuje 1000 x 800 punktów)."},
      {"main menu, the grid follows the screen", 1, 100, 40, 0, 4, 4, 80, 30, 800, 600, ""},
      {"main menu, 12 x 24 even on the smallest grid", 1, 80, 30, 4, 5, 4, 80, 30, 800, 600, refused12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HeadlessSetScreenArea(0, 0);
    Desktop.menuLevel = 0;
    ScreenSwitchFont(c.from);
    Grid(c.rows, c.cols);
    HeadlessSetScreenArea(800, 600);
    DisplayHeadless()->infoBox("", "");
    Desktop.menuLevel = c.menuLevel;
    Desktop.restart = 0;
    ScreenSwitchFont(c.asked);
    EXPECT_EQ(MazToUtf8Text(HeadlessLastInfoBox()), c.box);
    EXPECT_EQ(Desktop.font, c.font);
    EXPECT_EQ(Desktop.restart, c.menuLevel == 1 && c.cols != c.cols2 ? 1 : 0);
    if (Desktop.restart) DesktopApplyPendingSize();
    EXPECT_EQ(Desktop.cols, c.cols2);
    EXPECT_EQ(Desktop.rows, c.rows2);
    int cw = 0, ch = 0, fw = 0, fh = 0;
    DisplayHeadless()->metrics(&cw, &ch, &fw, &fh);
    EXPECT_EQ(cw, c.clientWidth);
    EXPECT_EQ(ch, c.clientHeight);
    int stride, width, height;
    ASSERT_NE(DesktopPixels(&stride, &width, &height), nullptr);
    EXPECT_EQ(width, c.cols * Desktop.cellWidth) << "the bitmap is the whole grid";
    EXPECT_EQ(height, c.rows * Desktop.cellHeight);
    if (Desktop.restart || Desktop.cells == nullptr) {
      Desktop.restart = 0;
      Grid(Desktop.rows, Desktop.cols);
    }
  }
  Desktop.menuLevel = 0;
}

// A maximised window (the screen 1024 x 768) keeps its state through a font
// step: inside a module the grid stays and is centred, at the main menu it
// follows the window.
TEST_F(Screen, AMaximisedWindowStaysMaximisedThroughAFontStep) {
  struct Restore {
    ~Restore() {
      DisplayHeadless()->setMaximised(0);
      HeadlessSetScreenArea(0, 0);
      Desktop.menuLevel = 0;
    }
  } restore;
  struct Case {
    const char* name;
    int menuLevel, asked;
    int cols, rows, spareX, spareY;   // the grid after the next key wait and its spare pixels
  } cases[] = {
      {"module, 10 x 20", 2, 4, 80, 30, 224, 168},
      {"module, 12 x 24", 2, 5, 80, 30, 64, 48},
      {"main menu, 8 x 13", 1, 3, 128, 59, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HeadlessSetScreenArea(0, 0);
    Desktop.menuLevel = 0;
    ScreenSwitchFont(0);
    Grid(30, 80);
    HeadlessSetScreenArea(1024, 768);
    DisplayHeadless()->setMaximised(1);
    DesktopOnSize(1024, 768);
    Desktop.menuLevel = c.menuLevel;
    Desktop.restart = 0;
    ScreenSwitchFont(c.asked);
    EXPECT_EQ(Desktop.font, c.asked);
    EXPECT_EQ(DisplayHeadless()->maximised(), 1);
    int cw = 0, ch = 0, fw = 0, fh = 0;
    DisplayHeadless()->metrics(&cw, &ch, &fw, &fh);
    EXPECT_EQ(cw, 1024);
    EXPECT_EQ(ch, 768);
    EXPECT_EQ(Desktop.restart, c.menuLevel == 1 ? 1 : 0);
    if (Desktop.restart) DesktopApplyPendingSize();
    EXPECT_EQ(Desktop.cols, c.cols);
    EXPECT_EQ(Desktop.rows, c.rows);
    EXPECT_EQ(env->gridSpareX, c.spareX);
    EXPECT_EQ(env->gridSpareY, c.spareY);
    Desktop.restart = 0;
    DisplayHeadless()->setMaximised(0);
    Grid(30, 80);
  }
}

// The grid is never written outside its cells, whatever the rectangle.
TEST_F(Screen, DrawingIsClippedToTheGridOnEverySide) {
  for (int r = 0; r < 30; r++) ImagePutText(0, r, 0, 80, 0);
  EXPECT_EQ(ImagePutText(78, 29, "ABCD", 4, 7), 82);
  EXPECT_EQ(Char(29, 78), 'A');
  EXPECT_EQ(Char(29, 79), 'B');
  EXPECT_EQ(Char(0, 0), 0);
  ImagePutText(-2, 3, "ABCD", 4, 7);
  EXPECT_EQ(Char(3, 0), 'C');
  EXPECT_EQ(Char(2, 78), 0);
  ImagePutText(0, 30, 'Z', 10, 7);   // below the grid: nothing
  ImagePutText(0, -1, 'Z', 10, 7);
  ImageClear(0, 27, 10, 10, 0x70);   // bottom clipped
  EXPECT_EQ(Char(29, 5), ' ');
  EXPECT_EQ(Attr(29, 5), 0x70);
  ImageClear(0, -3, 10, 5, 0x20);    // top clipped
  EXPECT_EQ(Attr(0, 0), 0x20);
  EXPECT_EQ(Attr(1, 0), 0x20);
  ImageClear(75, 0, 10, 1, 0x30);    // passes the right edge: ignored
  EXPECT_EQ(Attr(0, 76), 0);
  ImageRepaint(-5, -5, 200, 200);
  ImageScroll(-5, 25, 100, 10, 1);
  ImageScroll(0, 28, 10, 5, -1);
  w4define(28, 70, 40, 100);
  ImageShade(1, 5, 50, 0x70);
  ImageInvalidate(-1, -1, 500, 500);
  // the cell buffer's guards are checked when it is freed
  w4init_undo();
  w4close_video(1);
  EXPECT_EQ(w4init_video(1), 0);
}

// A shade draws only its glyph's ink: where the shade character has none,
// the cells keep the pixels they had.
TEST_F(Screen, ShadeDrawsOnlyItsInkOverWhatLiesBelow) {
  ImageClear(0, 0, 80, 30, 0x40);   // red below
  w4define(2, 3, 10, 40);
  ImageShade(0, 0, 2, 0x70);        // grey ink
  int cw = Desktop.cellWidth, ch = Desktop.cellHeight, bpr = (cw + 7) / 8, ink = 0, kept = 0;
  const unsigned char* glyph = Desktop.glyphs + SHADE_CHAR * ch * bpr;
  for (int cell = 0; cell < 3; cell++)
    for (int y = 0; y < ch; y++)
      for (int x = 0; x < cw; x++) {
        bool set = cell < 2 && (glyph[y * bpr + x / 8] & (0x80 >> (x % 8)));
        ASSERT_EQ(Pixel((3 + cell) * cw + x, 2 * ch + y), set ? 7 : 4) << cell << ": " << x << ", " << y;
        (set ? ink : kept)++;
      }
  EXPECT_GT(ink, 0);
  EXPECT_GT(kept, ch * cw);   // the gaps of the shade and the cell after it
}

TEST_F(Screen, ScrollMovesRowsAndKeepsTheFreedOne) {
  for (int r = 0; r < 4; r++) ImagePutText(0, r, '0' + r, 5, 7);
  ImageScroll(0, 0, 5, 4, 1);
  EXPECT_EQ(Char(0, 0), '1');
  EXPECT_EQ(Char(2, 4), '3');
  EXPECT_EQ(Char(3, 0), '3');   // the freed row keeps its old content
  ImageScroll(0, 0, 5, 4, -1);
  EXPECT_EQ(Char(1, 0), '1');
  EXPECT_EQ(Char(0, 0), '1');
  ImageScroll(0, 0, 5, 1, 1);
  ImageScroll(0, 0, 5, 4, 0);
  EXPECT_EQ(Char(1, 0), '1');
  w4define(0, 0, 3, 4);
  w4attribute(0x17);
  w4scroll(1);
  EXPECT_EQ(Char(3, 0), ' ');
  EXPECT_EQ(Attr(3, 0), 0x17);
}

TEST_F(Screen, CaretInvertsAndBlinks) {
  w4define(3, 4, 10, 40);
  ImageClear(0, 0, 80, 30, 0);
  DesktopSetCaretShape(0);
  w4cursor(1, 2);   // screen cell (4, 6)
  EXPECT_EQ(Desktop.caretCellRow, 4);
  EXPECT_EQ(Desktop.caretCellCol, 6);
  EXPECT_EQ(Desktop.caretHidden, 0);
  EXPECT_EQ(CountInCell(4, 6, 15), 16);   // the two bottom rows
  DesktopCaretTick(0);
  DesktopCaretTick(0);
  DesktopCaretTick(0);
  EXPECT_EQ(Desktop.caretDrawn, 1);
  DesktopCaretTick(0);   // every fourth tick
  EXPECT_EQ(Desktop.caretDrawn, 0);
  EXPECT_EQ(CountInCell(4, 6, 15), 0);
  DesktopSetCaretShape(2);
  w4cursor(1, 2);
  EXPECT_EQ(CountInCell(4, 6, 15) + CountInCell(4, 7, 15), 2 * (16 * 2) + 2 * (12 * 2));
  DesktopHideCaret();
  DesktopHideCaret();
  EXPECT_EQ(CountInCell(4, 6, 15), 0);
  DesktopShowCaret();
  EXPECT_EQ(Desktop.caretDrawn, 0);
  DesktopShowCaret();
  EXPECT_EQ(Desktop.caretDrawn, 1);
  w4cursor(-1, 0);
  EXPECT_EQ(Desktop.caretHidden, -1);
  EXPECT_EQ(CountInCell(4, 6, 15), 0);
}

// ---- the grid following the window

TEST_F(Screen, DraggedSizeSnapsToWholeCells) {
  int w = 630, h = 470;
  EXPECT_EQ(DesktopSnapClientSize(&w, &h), 1);
  EXPECT_EQ(w, 640);
  EXPECT_EQ(h, 480);
  w = 1005, h = 701;
  DesktopSnapClientSize(&w, &h);
  EXPECT_EQ(w, 1000);
  EXPECT_EQ(h, 688);
}

TEST_F(Screen, ResizeAtTheMainMenuRestartsWithThePendingSize) {
  Desktop.menuLevel = 1;
  HeadlessSetScript("{RESIZE 1005x701}");
  EXPECT_EQ(g4char(), KEY_ESC);   // the injected Esc ends the main menu
  EXPECT_EQ(Desktop.restart, 1);
  EXPECT_EQ(Desktop.cols, 125);
  EXPECT_EQ(Desktop.rows, 43);
  EXPECT_EQ(env->clientWidth, 1000u);
  EXPECT_EQ(env->gridSpareX, 0);
  // The old cells are gone: the teardown before the restart draws nothing
  // past them, and the restart lays the new grid out.
  EXPECT_EQ(Desktop.cells, nullptr);
  ImagePutText(0, Desktop.rows - 1, "koniec", -1, 7);
  w4init_undo();
  w4close_video(1);
  ASSERT_EQ(w4init_video(1), 0);
  ImagePutText(Desktop.cols - 6, Desktop.rows - 1, "koniec", -1, 7);
  EXPECT_EQ(Row(Desktop.rows - 1).substr(Desktop.cols - 6), "koniec");
}

// The window's size as the display reads it from the server may lag behind
// the size reported (a window manager announces a restore's smaller size
// before it gives it): the main menu's restart lays its new grid out for the
// size reported, and the size the window has then is what the next report
// tells, not what the restart reads.
TEST_F(Screen, TheRestartKeepsTheSizeItsGridIsLaidOutFor) {
  struct Restore {
    ~Restore() {
      DisplaySelect(DisplayHeadless());
      Desktop.menuLevel = 0;
    }
  } restore;
  static int readWidth, readHeight;
  DisplayBackend window = *DisplayHeadless();
  window.metrics = [](int* cw, int* ch, int* fw, int* fh) {
    *cw = readWidth;
    *ch = readHeight;
    *fw = *fh = 0;
  };
  DisplaySelect(&window);
  Desktop.menuLevel = 1;
  for (auto [reported, read] : {std::pair{1280, 640}, std::pair{640, 1280}}) {
    SCOPED_TRACE("reported " + std::to_string(reported) + " wide, read " + std::to_string(read));
    readWidth = read;
    readHeight = read * 3 / 4;
    DisplayEvent resized{DE_RESIZE, 0, 0, {}, reported, reported * 3 / 4};
    DesktopHandleEvent(&resized);
    ASSERT_EQ(Desktop.restart, 1);
    DesktopApplyPendingSize();
    w4init_undo();
    w4close_video(1);
    ASSERT_EQ(w4init_video(1), 0);
    Desktop.restart = 0;
    EXPECT_EQ(Desktop.cols, reported / 8);
    EXPECT_EQ(env->clientWidth, static_cast<uint32_t>(reported));
    EXPECT_EQ(env->clientHeight, static_cast<uint32_t>(reported * 3 / 4));
    EXPECT_EQ(env->gridSpareX, 0);
    EXPECT_EQ(env->gridSpareY, 0);
  }
}

TEST_F(Screen, ResizeInANestedMenuIsRefused) {
  Desktop.menuLevel = 2;
  HeadlessSetScript("{RESIZE 1000x700}q");
  EXPECT_EQ(g4char(), 'q');
  EXPECT_EQ(Desktop.restart, 0);
  EXPECT_EQ(Desktop.cols, 80);
  EXPECT_EQ(env->clientWidth, 640u);
  EXPECT_NE(std::string(HeadlessLastInfoBox()).find("menu g\x92\xA2wnego"), std::string::npos);
}

// A window whose new state is reported after the new size it brings, as SDL
// reports it when the window manager's new state comes after its new size:
// until then, a state asked for that is the one still reported is taken as
// already there and nothing is asked of the window manager. Maximised it is
// 800 x 576, else 640 x 480. With `lastStepMs`, the manager maximising it
// moves it once more that long after it has reported it back (a frame put in
// place in a later step).
struct LaggingStateWindow {
  static inline bool maximised, reported;   // the window's state, and the one reported so far
  static inline int width, height, boxes, lastStepMs, stepsLeftAtBox;
  static inline int64_t now;
  static inline std::deque<std::pair<int64_t, DisplayEvent>> events;   // reported from their time on

  // The window manager makes the window so: its new size is reported, then its state.
  static void Become(bool max) {
    maximised = max;
    width = max ? 800 : 640;
    height = max ? 576 : 480;
    events.push_back({now, DisplayEvent{DE_RESIZE, 0, 0, {}, width, height}});
    events.push_back({now, DisplayEvent{DE_MAXIMISE, 0, 0, {}, max ? 1 : 0, 0}});
    if (max && lastStepMs) events.push_back({now + lastStepMs, DisplayEvent{DE_RESIZE, 0, 0, {}, width, height}});
  }
  static DisplayBackend Backend(int lastStep) {
    maximised = reported = true;
    width = 800;
    height = 576;
    boxes = 0;
    stepsLeftAtBox = -1;
    lastStepMs = lastStep;
    now = 0;
    events.clear();
    DisplayBackend backend = *DisplayHeadless();
    backend.poll = [](DisplayEvent* event) {
      if (events.empty() || events.front().first > now) return 0;
      *event = events.front().second;
      events.pop_front();
      if (event->kind == DE_MAXIMISE) reported = event->width != 0;
      return 1;
    };
    // The wait ends at its end or when the next report comes.
    backend.wait = [](int64_t, int64_t end, int) {
      now = std::max(now + 1, events.empty() ? end : std::min(end, events.front().first));
    };
    backend.nowMs = [] { return now; };
    backend.metrics = [](int* cw, int* ch, int* fw, int* fh) {
      *cw = width;
      *ch = height;
      *fw = *fh = 0;
    };
    backend.setMaximised = [](int max) {
      if ((max != 0) != reported) Become(max != 0);
    };
    backend.maximised = [] { return reported ? 1 : 0; };
    backend.infoBox = [](const char*, const char*) {
      boxes++;
      stepsLeftAtBox = static_cast<int>(events.size());
    };
    return backend;
  }
};

// In a module the operator restores the maximised window (its grid laid out
// for it): the new size is refused before the new state is reported, and the
// window is still put back, with one box, shown once the window manager has
// done all its steps (the window is painted before the box, and a step after
// that would leave it unpainted under the box).
TEST_F(Screen, ARestoreRefusedBeforeItsStateIsReportedIsPutBack) {
  Grid(36, 100);
  struct Restore {
    ~Restore() {
      DisplaySelect(DisplayHeadless());
      Desktop.menuLevel = 0;
    }
  } restore;
  for (int lastStepMs : {0, 50}) {
    SCOPED_TRACE("a last step " + std::to_string(lastStepMs) + " ms after");
    DisplayBackend window = LaggingStateWindow::Backend(lastStepMs);
    DisplaySelect(&window);
    Desktop.menuLevel = 0;
    DesktopOnSize(800, 576);
    Desktop.menuLevel = 2;
    LaggingStateWindow::Become(false);
    DisplayEvent event{};
    while (window.poll(&event)) DesktopHandleEvent(&event);
    EXPECT_TRUE(LaggingStateWindow::maximised) << "the window is put back";
    EXPECT_EQ(LaggingStateWindow::width, 800);
    EXPECT_EQ(LaggingStateWindow::boxes, 1);
    EXPECT_EQ(LaggingStateWindow::stepsLeftAtBox, 0) << "the box came before the window manager's last step";
    EXPECT_EQ(Desktop.cols, 100);
    EXPECT_EQ(Desktop.rows, 36);
  }
}

TEST_F(Screen, LargerClientOutsideTheMainMenuOnlyRecentres) {
  Desktop.menuLevel = 0;
  DesktopOnSize(651, 490);
  EXPECT_EQ(Desktop.restart, 0);
  EXPECT_EQ(Desktop.cols, 80);
  EXPECT_EQ(env->gridSpareX, 11);   // 5 pixels left, 6 right
  EXPECT_EQ(env->gridSpareY, 10);
}

// Shows a 4 x 2 PCX logo whose picture bytes are `picture` and gives what the
// bitmap held while the logo waited for its key: the logo's two rows (four
// pixels each, centred at 318..321 x 239..240), then the corner pixel.
std::array<int, 9> ShowTestLogo(std::initializer_list<unsigned char> picture) {
  std::vector<unsigned char> pcx(128, 0);
  pcx[8] = 3;   // max X
  pcx[10] = 1;  // max Y
  pcx[66] = 4;  // bytes per line
  pcx.insert(pcx.end(), picture);
  pcx.push_back(12);
  for (int i = 0; i < 256; i++)
    for (int c = 0; c < 3; c++) pcx.push_back(static_cast<unsigned char>(i));
  static std::vector<unsigned char> file;
  file = pcx;
  static PlatResource table[1];
  table[0] = {175, file.data(), static_cast<uint32_t>(file.size())};
  PlatRegisterResources(ENV_PROGRAM_MODULE, table, 1);
  // A timer looks at the picture while the logo waits for its key.
  static std::array<int, 9> seen;
  seen.fill(-1);
  int slot = AllocTimer(TIMER_PERIODIC, 10, [](int32_t) {
    if (seen[0] >= 0) return;
    for (int y = 0; y < 2; y++)
      for (int x = 0; x < 4; x++) seen[y * 4 + x] = Pixel(318 + x, 239 + y);
    seen[8] = Pixel(0, 0);
  }, 0);
  HeadlessSetScript("{WAIT 20}{ESC}");
  ShowLogo([]() -> int16_t { return 175; }, static_cast<int>(file.size()));
  FreeTimer(&slot);
  return seen;
}

TEST_F(Screen, LogoIsDecodedCentredAndTheColoursComeBack) {
  // A run of 4 pixels of colour 9, then 4 single pixels.
  std::array<int, 9> seen = ShowTestLogo({0xC4, 9, 1, 2, 3, 4});
  EXPECT_EQ(seen[0], 9);
  EXPECT_EQ(seen[3], 9);
  EXPECT_EQ(seen[4], 1);
  EXPECT_EQ(seen[7], 4);
  EXPECT_EQ(seen[8], 9);   // the rest takes the colour of the first run
  // afterwards the 16-colour table is back and the bitmap is black
  EXPECT_EQ(DesktopPalette()[13 * 3], 208);
  EXPECT_EQ(Pixel(320, 240), 0);
}

// A run longer than what is left of its row ends there: the next byte starts
// the next row; an empty run draws nothing.
TEST_F(Screen, LogoRunsStopAtTheirRowsEnd) {
  std::array<int, 9> seen = ShowTestLogo({0xC6, 9, 0xC0, 7, 0xC3, 2, 5});
  EXPECT_EQ(seen, (std::array<int, 9>{9, 9, 9, 9, 2, 2, 2, 5, 9}));
}

}  // namespace
