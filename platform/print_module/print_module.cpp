// The printing module: the CUPS queues and PDF pages drawn with cairo and
// Pango. Built as libZelkit5_print.so and loaded by platform/printers.cpp on
// the first need; it calls nothing of the library, and a PDF's bytes go out
// through the sink the library hands over.
#include <cairo-pdf.h>
#include <cairo.h>
#include <cups/cups.h>
#include <cups/pwg.h>
#include <pango/pangocairo.h>
#include <sys/socket.h>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>

#include "platform/print_module.h"

// The state of one PDF from PdfOpen to PdfClose. It owns the surface and the context drawing on
// it, and PdfClose frees both with the struct.
struct PlatPdfDrawing {
  cairo_surface_t* surface = nullptr;
  cairo_t* cr = nullptr;
  // A copy taken at open, so the caller's caps may change or go away while pages are drawn.
  PlatPrinterCaps caps{};
  bool landscape = false;
  // Set by PdfBitmap and PdfText, cleared by PdfEndPage; it tells PdfClose whether a last page is
  // still to be ended.
  bool pageDrawn = false;
  int pages = 0;
};

namespace {

// Connects to the server CUPS_SERVER names at the moment of the call, so a
// changed variable takes effect; bounded wait.
http_t* ConnectCups() {
  // Null drops the server name CUPS remembers, so cupsServer() looks it up again.
  cupsSetServer(nullptr);
  // The wait is at most 5000 ms. Null means no connection; otherwise the caller must call
  // httpClose.
  return httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 5000, nullptr);
}

// Appends to `out` and leaves it as it was when there is no connection.
void ListQueues(std::vector<std::string>* out) {
  std::vector<std::string>& names = *out;
  if (http_t* http = ConnectCups()) {
    ipp_t* request = ippNewRequest(IPP_OP_CUPS_GET_PRINTERS);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "printer-name");
    // cupsDoRequest frees the request itself, so only the response is deleted here.
    if (ipp_t* response = cupsDoRequest(http, request, "/")) {
      for (ipp_attribute_t* a = ippFirstAttribute(response); a; a = ippNextAttribute(response)) {
        const char* name = ippGetName(a);
        // The separators between printers come up in this walk as attributes without a name, hence
        // the null test before strcmp.
        if (name && std::strcmp(name, "printer-name") == 0 && ippGetString(a, 0, nullptr))
          names.emplace_back(ippGetString(a, 0, nullptr));
      }
      ippDelete(response);
    }
    // The user's default queue (lpoptions, $LPDEST, $PRINTER, else the
    // server's) first: the print dialog takes the first when none is stored.
    if (cups_dest_t* preferred = cupsGetNamedDest(http, nullptr, nullptr)) {
      auto at = std::find(names.begin(), names.end(), std::string(preferred->name));
      // Moves the default to the front and keeps the others in order: A, B, C with default B
      // becomes B, A, C. A default that is not in the list changes nothing.
      if (at != names.end()) std::rotate(names.begin(), at, at + 1);
      cupsFreeDests(1, preferred);
    }
    httpClose(http);
  }
}

// Overwrites in `caps` just the values the server reports, so the defaults the caller filled in
// stand for the rest. 0 means the queue answered, even if it told none of the three attributes.
int QueueCapabilities(const char* printer, PlatPrinterCaps* caps) {
  http_t* http = ConnectCups();
  if (http == nullptr) return -1;
  char uri[1024];
  // Assembled by CUPS rather than by hand so that characters of the queue name that a URI does not
  // allow are escaped.
  httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0, "/printers/%s", printer);
  ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
  static const char* const wanted[] = {"media-default", "media-col-default", "printer-resolution-default"};
  ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 3, nullptr, wanted);
  ipp_t* response = cupsDoRequest(http, request, "/");
  httpClose(http);
  // Statuses up to IPP_STATUS_OK_CONFLICTING are forms of success and their attributes are used.
  // ippDelete accepts null, so one branch serves both failures.
  if (response == nullptr || ippGetStatusCode(response) > IPP_STATUS_OK_CONFLICTING) {
    ippDelete(response);
    return -1;
  }
  if (ipp_attribute_t* media = ippFindAttribute(response, "media-default", IPP_TAG_ZERO)) {
    const char* name = ippGetString(media, 0, nullptr);
    pwg_media_t* pwg = name ? pwgMediaForPWG(name) : nullptr;
    // Some queues report an older name such as "A4" instead of the self-describing
    // "iso_a4_210x297mm"; the second lookup covers those.
    if (pwg == nullptr && name) pwg = pwgMediaForLegacy(name);
    if (pwg) {
      std::snprintf(caps->media, sizeof caps->media, "%s", pwg->pwg);
      // PWG sizes are hundredths of a millimetre: 21000 gives 210 mm.
      caps->widthMm = pwg->width / 100.0;
      caps->heightMm = pwg->length / 100.0;
    }
  }
  if (ipp_attribute_t* col = ippFindAttribute(response, "media-col-default", IPP_TAG_BEGIN_COLLECTION)) {
    ipp_t* value = ippGetCollection(col, 0);
    struct {
      const char* name;
      double* target;
    } margins[] = {{"media-left-margin", &caps->leftMm},
                   {"media-top-margin", &caps->topMm},
                   {"media-right-margin", &caps->rightMm},
                   {"media-bottom-margin", &caps->bottomMm}};
    // Margins are in hundredths of a millimetre too: 423 gives 4.23 mm. A margin missing from the
    // collection keeps its default.
    for (auto& m : margins)
      if (ipp_attribute_t* a = ippFindAttribute(value, m.name, IPP_TAG_INTEGER)) *m.target = ippGetInteger(a, 0) / 100.0;
  }
  if (ipp_attribute_t* res = ippFindAttribute(response, "printer-resolution-default", IPP_TAG_RESOLUTION)) {
    ipp_res_t units;
    int y = 0;
    int x = ippGetResolution(res, 0, &y, &units);
    if (units == IPP_RES_PER_CM) {
      // Dots per centimetre to dots per inch, rounded: 118 * 2.54 + 0.5 = 300.22, so 300.
      x = static_cast<int>(x * 2.54 + 0.5);
      y = static_cast<int>(y * 2.54 + 0.5);
    }
    // PdfBitmap and PdfText divide by these values, so a zero must not replace the default.
    if (x > 0 && y > 0) {
      caps->dpiX = x;
      caps->dpiY = y;
    }
  }
  ippDelete(response);
  return 0;
}

int PrintFile(const char* printer, const char* path, const char* title, bool raw, std::string* why, PlatCause* cause) {
  http_t* http = ConnectCups();
  if (http == nullptr) {
    *why = "CUPS cannot be reached";
    *cause = PLAT_CAUSE_PRINTER_UNAVAILABLE;
    return -1;
  }
  cups_option_t* options = nullptr;
  // With "raw" CUPS passes the bytes on without converting them. Otherwise the option list stays
  // empty, which cupsFreeOptions accepts.
  int count = raw ? cupsAddOption("raw", "true", 0, &options) : 0;
  int id = cupsPrintFile2(http, printer, path, title && *title ? title : "Zelsal", count, options);
  cupsFreeOptions(count, options);
  httpClose(http);
  // Job numbers start at 1, so 0 is a failure. The error is kept by CUPS per thread, not in the
  // connection, and can still be read after httpClose.
  if (id <= 0) {
    *why = cupsLastErrorString();
    switch (cupsLastError()) {
      case IPP_STATUS_ERROR_NOT_ACCEPTING_JOBS: *cause = PLAT_CAUSE_PRINTER_REFUSED; break;
      case IPP_STATUS_ERROR_NOT_FOUND:
      case IPP_STATUS_ERROR_SERVICE_UNAVAILABLE: *cause = PLAT_CAUSE_PRINTER_UNAVAILABLE; break;
      default: *cause = PLAT_CAUSE_OTHER; break;
    }
    return -1;
  }
  return 0;
}

// The write error returned here puts the surface into a failed state, which PdfClose finds in the
// surface's status.
cairo_status_t WriteToSink(void* closure, const unsigned char* data, unsigned int length) {
  const auto* sink = static_cast<const PlatPdfSink*>(closure);
  return sink->write(sink->closure, data, length) == 0 ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}

// 0 for success, else -1 with cairo's reason.
int Result(cairo_status_t status, std::string* why) {
  if (status == CAIRO_STATUS_SUCCESS) return 0;
  *why = cairo_status_to_string(status);
  return -1;
}

// Keeps the `sink` pointer, not a copy, because cairo calls WriteToSink with it until the surface
// is finished.
PlatPdfDrawing* PdfOpen(const PlatPdfSink* sink, const PlatPrinterCaps* caps, bool landscape, const char* title,
                        std::string* why) {
  // Millimetres to PDF points, 72 to the inch: A4, 210 by 297 mm, gives about 595.28 by 841.89.
  double w = caps->widthMm / 25.4 * 72, h = caps->heightMm / 25.4 * 72;
  if (landscape) std::swap(w, h);
  // cairo hands the stream's closure back as void*; the sink is not changed.
  cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(WriteToSink, const_cast<PlatPdfSink*>(sink), w, h);
  if (Result(cairo_surface_status(surface), why) != 0) {
    // On failure cairo returns an error surface and not null, and that one is released like any
    // other.
    cairo_surface_destroy(surface);
    return nullptr;
  }
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, title ? title : "");
  auto* doc = new PlatPdfDrawing;
  doc->surface = surface;
  doc->caps = *caps;
  doc->landscape = landscape;
  doc->cr = cairo_create(surface);
  return doc;
}

// Turns the rows into a one-bit mask and paints black through it. White dots are left unpainted,
// so whatever was drawn below them stays visible.
int PdfBitmap(PlatPdfDrawing* doc, const uint8_t* bits, int width, int height, int stride, double x, double y,
              double w, double h) {
  if (doc == nullptr || width <= 0 || height <= 0) return -1;
  cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A1, width, height);
  if (cairo_surface_status(mask) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(mask);
    return -1;
  }
  // cairo requires the flush before its pixel memory is touched directly, and
  // cairo_surface_mark_dirty after the change.
  cairo_surface_flush(mask);
  unsigned char* data = cairo_image_surface_get_data(mask);
  // cairo chooses its own row length, which may differ from `stride`, so rows are copied one at a
  // time. A width of 10 takes 2 bytes of each row.
  const int maskStride = cairo_image_surface_get_stride(mask);
  const int bytes = (width + 7) / 8;
  for (int row = 0; row < height; row++) {
    const uint8_t* from = bits + static_cast<size_t>(row) * stride;
    unsigned char* to = data + static_cast<size_t>(row) * maskStride;
    for (int i = 0; i < bytes; i++) {
      // Ink is a clear bit; cairo's one-bit pixels follow the machine's word
      // order, so on little-endian the leftmost dot is the lowest bit.
      uint8_t ink = static_cast<uint8_t>(~from[i]);
      // Reverses the bits by swapping halves, then pairs, then neighbours. Source byte 0x2F has
      // ink 0xD0 (11010000), which becomes 0x0D, 0x07 and finally 0x0B (00001011).
      if (std::endian::native == std::endian::little) {
        ink = static_cast<uint8_t>((ink & 0xF0) >> 4 | (ink & 0x0F) << 4);
        ink = static_cast<uint8_t>((ink & 0xCC) >> 2 | (ink & 0x33) << 2);
        ink = static_cast<uint8_t>((ink & 0xAA) >> 1 | (ink & 0x55) << 1);
      }
      to[i] = ink;
    }
  }
  cairo_surface_mark_dirty(mask);
  // Points per device dot: 72 / 300 = 0.24 at 300 dpi.
  const double unitX = 72.0 / doc->caps.dpiX, unitY = 72.0 / doc->caps.dpiY;
  // The corner that positions count from, in points; landscape exchanges the left and top margins.
  const double edgeX = (doc->landscape ? doc->caps.topMm : doc->caps.leftMm) / 25.4 * 72;
  const double edgeY = (doc->landscape ? doc->caps.leftMm : doc->caps.topMm) / 25.4 * 72;
  cairo_save(doc->cr);
  cairo_translate(doc->cr, edgeX + x * unitX, edgeY + y * unitY);
  // Must follow the translate, or the offset would be scaled as well. One image pixel now covers
  // its share of the target: 300 pixels over 600 dots at 300 dpi are 0.48 points each.
  cairo_scale(doc->cr, w * unitX / width, h * unitY / height);
  cairo_pattern_t* pattern = cairo_pattern_create_for_surface(mask);
  // Keeps the dots hard-edged when stretched; a smoothing filter would blend neighbouring dots.
  cairo_pattern_set_filter(pattern, CAIRO_FILTER_NEAREST);
  cairo_set_source_rgb(doc->cr, 0, 0, 0);
  cairo_mask(doc->cr, pattern);
  cairo_pattern_destroy(pattern);
  cairo_restore(doc->cr);
  cairo_surface_destroy(mask);
  doc->pageDrawn = true;
  // An error stays in a cairo context, so -1 may also come from an earlier call on this document.
  return cairo_status(doc->cr) == CAIRO_STATUS_SUCCESS ? 0 : -1;
}

// Unlike PdfBitmap, this scales the context to device dots, so the font height, the wrap width and
// the positions go to Pango in the caller's units.
int PdfText(PlatPdfDrawing* doc, const char* utf8, double x, double y, const PlatTextStyle* style) {
  if (doc == nullptr || utf8 == nullptr || style == nullptr) return -1;
  const double unitX = 72.0 / doc->caps.dpiX, unitY = 72.0 / doc->caps.dpiY;
  const double edgeX = (doc->landscape ? doc->caps.topMm : doc->caps.leftMm) / 25.4 * 72;
  const double edgeY = (doc->landscape ? doc->caps.leftMm : doc->caps.topMm) / 25.4 * 72;
  cairo_save(doc->cr);
  cairo_translate(doc->cr, edgeX, edgeY);
  cairo_scale(doc->cr, unitX, unitY);
  // Created after the scaling because the layout takes up the context's transformation at this
  // point.
  PangoLayout* layout = pango_cairo_create_layout(doc->cr);
  PangoFontDescription* font = pango_font_description_new();
  pango_font_description_set_family(font, style->face ? style->face : "serif");
  pango_font_description_set_weight(font, style->bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_font_description_set_style(font, style->italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  // Sized so that the em box is the asked character height.
  pango_font_description_set_absolute_size(font, std::max(1.0, style->height) * PANGO_SCALE);
  pango_layout_set_font_description(layout, font);
  pango_layout_set_text(layout, utf8, -1);
  if (style->wrapWidth > 0) {
    // Pango counts in 1/PANGO_SCALE of a unit, here of a dot. Without a width the text breaks just
    // at its own line ends.
    pango_layout_set_width(layout, static_cast<int>(style->wrapWidth * PANGO_SCALE));
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD);
  }
  int width = 0, height = 0;
  pango_layout_get_pixel_size(layout, &width, &height);
  double left = x;
  // With x 500 and a measured width of 120, align 1 starts at 380 and align 2 at 440.
  if (style->align == 1) left = x - width;
  if (style->align == 2) left = x - width / 2.0;
  cairo_set_source_rgb(doc->cr, style->red / 255.0, style->green / 255.0, style->blue / 255.0);
  cairo_move_to(doc->cr, left, y);
  pango_cairo_show_layout(doc->cr, layout);
  pango_font_description_free(font);
  g_object_unref(layout);
  cairo_restore(doc->cr);
  doc->pageDrawn = true;
  return cairo_status(doc->cr) == CAIRO_STATUS_SUCCESS ? 0 : -1;
}

// Ends the page even when nothing was drawn on it, so a blank page counts as well.
int PdfEndPage(PlatPdfDrawing* doc, std::string* why) {
  cairo_show_page(doc->cr);
  doc->pageDrawn = false;
  doc->pages++;
  return Result(cairo_status(doc->cr), why);
}

// Frees the drawing whatever the result, so `doc` must not be used afterwards, not even after -1.
int PdfClose(PlatPdfDrawing* doc, std::string* why) {
  // A failed last page shows again in the surface's status below.
  std::string ignored;
  // Two ended pages and a third with drawing on it give 3; without new drawing no blank page is
  // added.
  if (doc->pageDrawn) PdfEndPage(doc, &ignored);
  cairo_destroy(doc->cr);
  // Writes what is left of the PDF through the sink, which must still work here. The status is
  // read after this so that a failure of these last writes is caught.
  cairo_surface_finish(doc->surface);
  int result = Result(cairo_surface_status(doc->surface), why) == 0 ? doc->pages : -1;
  cairo_surface_destroy(doc->surface);
  delete doc;
  return result;
}

// Filled by position: the order must match the fields of PlatPrintModule, and the loader compares
// nothing but the version.
const PlatPrintModule kModule = {PLAT_PRINT_MODULE_VERSION, ListQueues, QueueCapabilities, PrintFile, PdfOpen,
                                 PdfBitmap, PdfText, PdfEndPage, PdfClose};

}  // namespace

// Exported explicitly so that the lookup by name finds it even in a build that hides symbols. The
// table is static; the caller frees nothing.
extern "C" __attribute__((visibility("default"))) const PlatPrintModule* ZelkitPrintModule() { return &kModule; }
