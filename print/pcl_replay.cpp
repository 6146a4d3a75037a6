/*
 * Reads a finished PCL file back and prints it through the page document of the current job. The
 * whole file is loaded and walked byte by byte: commands change the replay state, characters are
 * drawn from glyphs downloaded earlier in the same file, and raster rows are copied in. Both paths
 * paint one monochrome bitmap, which a form feed scales, places by the printer margins, outputs
 * for each copy and clears. The first output failure ends the walk.
 */
#include "print/pcl_replay.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "env/error_log.h"
#include "env/messages.h"
#include "print/graphic_render.h"
#include "print/output_failure.h"
#include "print/pcl_params.h"
#include "print/printer.h"
#include "platform/screen_hook.h"

namespace {

constexpr int kLogPages = 44;
constexpr int kLogFailure = 0x610;
constexpr int kInsertSheet = 50020;
constexpr int kMaxGlyphs = 256;

// Refers to the raster inside the loaded file by offset instead of copying it, so the file buffer
// must stay unchanged while glyphs are in use.
struct Glyph {
  int code;
  int left, top, width, height;
  size_t data;     // offset of the raster data
};

// Everything a command can change, kept from one command to the next. Outside raster mode
// positions and spacings are in dots of 1/300 inch, the scale of the bitmap made for text.
struct Replay {
  std::vector<unsigned char> file;
  std::vector<Glyph> glyphs;
  int code = 0;
  int baseline = 0, cellWidth = 0, cellHeight = 0;
  double x = 0, y = 0;
  double hmi = 0, vmi = 0;
  int copies = 1;
  int rasterResolution = 300;
  int compression = 0;
  // Also the bitmap row the next raster row goes to; a form feed sets it back to 0.
  int rowsReceived = 0;
  bool rasterMode = false;
  // The page bitmap: a set bit is white, the leftmost dot the top bit.
  std::vector<unsigned char> bits;
  int width = 0, height = 0, stride = 0;
  int pagesPrinted = 0;
  bool oneDocument = false;
  bool failed = false;
};

void CreateBitmap(Replay& r, int width, int height) {
  r.width = std::max(width, 0);
  r.height = std::max(height, 0);
  // Rows are padded to a multiple of 4 bytes: 2400 dots take 300 bytes, 2401 take 304.
  r.stride = (r.width + 31) / 32 * 4;
  // Starts all white. A zero width or height leaves the vector empty, which HasBitmap reports as
  // no bitmap.
  r.bits.assign(static_cast<size_t>(r.stride) * r.height, 0xFF);
}

bool HasBitmap(const Replay& r) { return !r.bits.empty(); }

void ClearBitmap(Replay& r) { std::fill(r.bits.begin(), r.bits.end(), 0xFF); }

void Ink(Replay& r, long px, long py) {
  if (px < 0 || py < 0 || px >= r.width || py >= r.height) return;
  // Clearing the bit makes the dot black: px 10 clears 0x20 in byte 1 of the row.
  r.bits[static_cast<size_t>(py) * r.stride + px / 8] &= static_cast<unsigned char>(~(0x80 >> (px % 8)));
}

void DrawGlyph(Replay& r, const Glyph& g) {
  const int bytes = (g.width + 7) / 8;
  // The cursor marks the top of the character cell. With y 100, a baseline of 40 and a glyph top
  // of 30 the raster starts at row 110.
  const long x0 = static_cast<long>(r.x) + g.left, y0 = static_cast<long>(r.y) + r.baseline - g.top;
  for (int v = 0; v < g.height; v++)
    for (int u = 0; u < g.width; u++)
      if (r.file[g.data + static_cast<size_t>(v) * bytes + u / 8] & (0x80 >> (u % 8))) Ink(r, x0 + u, y0 + v);
}

void RasterRow(Replay& r, size_t pos, size_t n) {
  // Rows beyond the bitmap height are dropped, as are rows arriving outside raster mode.
  if (!HasBitmap(r) || !r.rasterMode || pos + n > r.file.size() || r.rowsReceived >= r.height) return;
  unsigned char* row = r.bits.data() + static_cast<size_t>(r.rowsReceived) * r.stride;
  const size_t rowBytes = static_cast<size_t>(r.stride);
  // Pairs of repeat count less one and value: 02 F0 gives three bytes of 0F, inverted because a
  // set bit is white here. A lone last byte is ignored.
  if (r.compression == 1) {
    size_t at = 0;
    for (size_t i = 0; i + 1 < n && at < rowBytes; i += 2) {
      const int count = r.file[pos + i] + 1;
      const unsigned char value = static_cast<unsigned char>(~r.file[pos + i + 1]);
      for (int k = 0; k < count && at < rowBytes; k++) row[at++] = value;
    }
  } else {
    // A row shorter than the bitmap keeps its remaining dots white.
    const size_t take = std::min(n, rowBytes);
    for (size_t i = 0; i < take; i++) row[i] = static_cast<unsigned char>(~r.file[pos + i]);
  }
  // An empty row counts too and so leaves a blank line in the picture.
  r.rowsReceived++;
}

void Fail(Replay& r, int code, int copy) {
  // Logged here only when TellJobOutputFailure answers false; the flag is set either way and stops
  // both the copies and the walk through the file.
  if (!TellJobOutputFailure()) ErrLogMessage(kLogFailure, code, "%i", copy);
  r.failed = true;
}

// One page, as many times as there are copies.
void OutputPage(Replay& r) {
  if (!HasBitmap(r)) return;
  PrintJob& job = PrintJobState;
  const bool perCopy = Printer.printMethod == 1 && Printer.output == 0;
  // Dots per inch of the bitmap, the base of all scaling below.
  const double c = r.rasterMode ? r.rasterResolution : 300;
  const int ppiX = Printer.logPixelsX > 0 ? Printer.logPixelsX : 300;
  const int ppiY = Printer.logPixelsY > 0 ? Printer.logPixelsY : 300;
  // Keeps the size on paper: 2400 dots at 300 per inch become 4800 on a device with 600 per inch.
  const int width = static_cast<int>(ppiX * r.width / c), height = static_cast<int>(ppiY * r.height / c);
  // Chosen once before the copies, so all copies of a page share one orientation.
  const int orientation = Printer.orientCycleOn && Printer.orientCycleLen
                              ? Printer.orientCycle[r.pagesPrinted % Printer.orientCycleLen]
                              : Printer.orientation;
  double cw, ch;
  if (!r.rasterMode) {
    cw = r.hmi, ch = r.vmi;
  } else if (IsSoftFontNo(Printer.fontNo)) {
    // The spacings are in 1/120 and 1/48 inch; landscape swaps which resolution applies to each.
    const bool landscape = orientation == 2;
    cw = Printer.hmi / 120 * (landscape ? Printer.dpiY : Printer.dpiX);
    ch = Printer.vmi / 48 * (landscape ? Printer.dpiX : Printer.dpiY);
  } else {
    cw = Printer.cellWidth, ch = Printer.cellHeight;
  }
  // Character margins turned into tenths of a millimetre, 254 to the inch: 5 columns of 30 dots at
  // 300 per inch make 127. They are then taken off the margins set for the paper.
  const double t = cw * 254 * Printer.leftMargin / c, rr = ch * 254 * Printer.topMargin / c;
  int x, y;
  // In landscape the margins change axes: the top margin is measured from the right edge of the
  // paper and the left margin sets the vertical position.
  if (orientation == 2) {
    x = Printer.physWidth - width - Printer.physOffsetX -
        static_cast<int>(ppiX * (Printer.topMarginMm - static_cast<int>(rr)) / 254.0);
    y = static_cast<int>(ppiY * (Printer.leftMarginMm - static_cast<int>(t)) / 254.0) - Printer.physOffsetY;
  } else {
    x = static_cast<int>(ppiX * (Printer.leftMarginMm - static_cast<int>(t)) / 254.0) - Printer.physOffsetX;
    y = static_cast<int>(ppiY * (Printer.topMarginMm - static_cast<int>(rr)) / 254.0) - Printer.physOffsetY;
  }
  for (int copy = 0; copy < r.copies && !r.failed; copy++) {
    if (perCopy) {
      ScreenMessageBox(SCREEN_BOX_INFO, nullptr, EnvFindString(kInsertSheet));
      // The sheet message comes before the open document is closed, and the pointer is cleared so
      // the closed document is not used again.
      PlatPageDocClose(job.document, false);
      job.document = nullptr;
    }
    PlatPageDoc* doc = JobDocument("PCL");
    if (doc == nullptr) {
      Fail(r, perCopy ? 128 : 129, copy);
      break;
    }
    if (PlatPageDocBitmap(doc, r.bits.data(), r.width, r.height, r.stride, x, y, width, height) != 0) {
      Fail(r, 131, copy);
      break;
    }
    if (PlatPageDocEndPage(doc) != 0) {
      Fail(r, 133, copy);
      break;
    }
    // With single sheets each copy ends its own document; the pointer is dropped even if closing
    // failed.
    if (perCopy && PlatPageDocClose(doc, false) != 0) Fail(r, 134, copy);
    if (perCopy) job.document = nullptr;
    // Counts copies as well as pages, which also moves the orientation cycle on.
    r.pagesPrinted++;
  }
  ClearBitmap(r);
}

void FormFeed(Replay& r) {
  OutputPage(r);
  // Only the position starts afresh; glyphs, spacings, copies and raster mode carry over to the
  // next page.
  r.rowsReceived = 0;
  r.x = r.y = 0;
}

// One command at `pos` (just after ESC); returns the position after it.
size_t Command(Replay& r, size_t pos) {
  const size_t end = r.file.size();
  const unsigned char a = r.file[pos], b = r.file[pos + 1];
  // A command of a single character directly followed by another ESC: stops at that ESC so that it
  // opens the next command.
  if (b == 0x1B) return pos + 1;
  pos += 2;
  PclParam p{};
  // Parameters joined by lower-case letters share the two prefix characters: *p100x200Y sets x to
  // 100, then y to 200.
  do {
    pos = ReadPclParam(r.file.data(), end, pos, &p);
    if (p.letter == 0) break;
    const size_t n = static_cast<size_t>(p.value > 0 ? p.value : 0);
    if (a == '*' && b == 'b') {
      if (p.letter == 'M') r.compression = static_cast<int>(p.value);
      if (p.letter == 'W') {
        RasterRow(r, pos, n);
        // The data bytes are stepped over even when the row was not drawn, otherwise they would be
        // read as text and commands.
        pos = std::min(end, pos + n);
      }
    } else if (a == '*' && b == 'c' && p.letter == 'E') {
      r.code = static_cast<int>(p.value) & 0xFF;
    } else if (a == '&' && b == 'k' && p.letter == 'H') {
      // Given in 1/120 inch: 12 becomes 30 dots.
      r.hmi = p.value / 120 * 300;
    } else if (a == '&' && b == 'l') {
      // Given in 1/48 inch: 8 becomes 50 dots.
      if (p.letter == 'C') r.vmi = p.value / 48 * 300;
      if (p.letter == 'X') r.copies = std::max(1, static_cast<int>(p.value));
    } else if (a == '*' && b == 'p') {
      if (p.letter == 'X') r.x = p.value;
      if (p.letter == 'Y') r.y = p.value;
    } else if (a == '(' && b == 's' && p.letter == 'W') {
      // Glyphs whose descriptor or raster runs past the file are skipped.
      if (n >= 16 && pos + n <= end && static_cast<int>(r.glyphs.size()) < kMaxGlyphs) {
        const unsigned char* d = r.file.data() + pos;
        // The glyph takes the code set by the latest *c...E, so that command must come before the
        // glyph data.
        Glyph g{r.code, static_cast<int16_t>(PclWord(d + 6)), static_cast<int16_t>(PclWord(d + 8)),
                static_cast<int>(PclWord(d + 10)), static_cast<int>(PclWord(d + 12)), pos + 16};
        // The 16-byte descriptor and the whole raster must fit in the data: 20 x 30 dots need 16 +
        // 3 * 30 = 106 bytes. DrawGlyph relies on this and does no check of its own.
        if (16 + static_cast<size_t>(g.height) * ((g.width + 7) / 8) <= n) r.glyphs.push_back(g);
      }
      pos = std::min(end, pos + n);
    } else if (a == ')' && b == 's' && p.letter == 'W') {
      if (n >= 16 && pos + n <= end) {
        const unsigned char* d = r.file.data() + pos;
        // A font header switches back to drawing characters.
        r.rasterMode = false;
        r.baseline = static_cast<int>(PclWord(d + 6));
        r.cellWidth = static_cast<int>(PclWord(d + 8));
        r.cellHeight = static_cast<int>(PclWord(d + 10));
        // Only the first font sizes the page and sets default spacings; later ones leave the
        // bitmap and the current spacings alone.
        if (!HasBitmap(r)) {
          const int ppiX = Printer.logPixelsX > 0 ? Printer.logPixelsX : 300;
          const int ppiY = Printer.logPixelsY > 0 ? Printer.logPixelsY : 300;
          // The printable size brought to 300 dots per inch: 4800 dots at 600 per inch become
          // 2400.
          CreateBitmap(r, static_cast<int>(300.0 / ppiX * Printer.horzRes), static_cast<int>(300.0 / ppiY * Printer.vertRes));
          r.hmi = r.cellWidth;
          r.vmi = 50;
        }
      }
      pos = std::min(end, pos + n);
    } else if (a == '*' && b == 't' && p.letter == 'R') {
      // Held at 1 or more because OutputPage divides by it.
      r.rasterResolution = std::max(1, static_cast<int>(p.value));
      r.rasterMode = true;
      // Sized from the statistics of the last rendering, so the file must come from that rendering
      // for its rows to fit.
      if (!HasBitmap(r)) CreateBitmap(r, 8 * LastRenderStats.longestRowBytes, LastRenderStats.mostRowsOnPage);
    }
  } while (!p.last);
  return pos;
}

// The first glyph stored under a code wins. Null means nothing is drawn, though the caller still
// advances the position.
const Glyph* FindGlyph(const Replay& r, int code) {
  for (const Glyph& g : r.glyphs)
    if (g.code == code) return &g;
  return nullptr;
}

void Interpret(Replay& r) {
  const size_t end = r.file.size();
  size_t pos = 0;
  while (pos < end && !r.failed) {
    const unsigned char c = r.file[pos++];
    if (c == 0x1B) {
      // Command reads two bytes without checking, so a shorter tail ends the walk.
      if (pos + 2 > end) break;
      pos = Command(r, pos);
    } else if (c >= 32) {
      if (c > 32 && HasBitmap(r) && !r.rasterMode)
        if (const Glyph* g = FindGlyph(r, c)) DrawGlyph(r, *g);
      r.x += r.hmi;
    } else if (c == '\n') {
      r.y += r.vmi;
      // Ejects the page when the next line would not fit: at height 3300 and spacing 50, y 3250
      // still fits and 3300 does not.
      if (!r.rasterMode && r.y + r.vmi > r.height) FormFeed(r);
    } else if (c == '\r') {
      r.x = 0;
    } else if (c == '\f') {
      // Pages are output only here and on overflow; dots drawn after the last of these are not
      // printed.
      FormFeed(r);
    }
  }
}

}  // namespace

void ReplayPclFile(FILE* file) {
  PrintJob& job = PrintJobState;
  if (!job.deviceContext || file == nullptr) return;
  // Brings buffered output into the file before it is measured, and catches a failed write before
  // anything is printed.
  if (std::fflush(file) != 0) {
    JobOutputFailed();
    return;
  }
  if (std::fseek(file, 0, SEEK_END) != 0) return;
  const long length = std::ftell(file);
  if (length <= 0) return;
  Replay r;
  r.file.resize(static_cast<size_t>(length));
  std::rewind(file);
  // Read as one item, so a partial read prints nothing.
  if (std::fread(r.file.data(), r.file.size(), 1, file) != 1) return;
  Interpret(r);
  // Logged after a failed replay too, with the number of pages that got through.
  ErrLogMessage(0x182, kLogPages, "Pg:%i", r.pagesPrinted);
}
