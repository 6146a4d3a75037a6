// The table of the printing module (libZelkit5_print.so): the CUPS queues and
// the cairo/Pango page drawing, kept out of the library so that a program that
// never prints maps none of those libraries. platform/printers.cpp loads it on
// the first need and keeps the rest (devices, sockets, spooling, the files the
// PDFs are written to) itself.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/plat_result.h"
#include "platform/printers.h"

// The drawing of one PDF, opaque to the library.
struct PlatPdfDrawing;

// Where a PDF's bytes go: the library writes them through its own file layer,
// so the module never opens a file and a failed write keeps its cause.
struct PlatPdfSink {
  void* closure;
  // 0 when every byte was written, -1 otherwise (the module then stops writing).
  int (*write)(void* closure, const unsigned char* data, unsigned int length);
};

struct PlatPrintModule {
  int version;   // PLAT_PRINT_MODULE_VERSION of the module's build
  // The CUPS queues, the user's default first; none when CUPS cannot be reached.
  void (*listQueues)(std::vector<std::string>* names);
  // As PlatPrinterCapabilities for a queue; `caps` holds the defaults on entry.
  int (*queueCapabilities)(const char* queue, PlatPrinterCaps* caps);
  // 0, or -1 with the reason in `why` and what the operator is told in `cause`.
  int (*printFile)(const char* queue, const char* path, const char* title, bool raw, std::string* why,
                   PlatCause* cause);
  // A PDF written to `sink`, which must outlive the drawing; NULL with the
  // reason in `why` when it cannot be made.
  PlatPdfDrawing* (*pdfOpen)(const PlatPdfSink* sink, const PlatPrinterCaps* caps, bool landscape, const char* title,
                             std::string* why);
  int (*pdfBitmap)(PlatPdfDrawing* pdf, const uint8_t* bits, int width, int height, int stride, double x, double y,
                   double w, double h);
  int (*pdfText)(PlatPdfDrawing* pdf, const char* utf8, double x, double y, const PlatTextStyle* style);
  // Ends the page: 0, or -1 with the reason in `why`.
  int (*pdfEndPage)(PlatPdfDrawing* pdf, std::string* why);
  // Ends the open page, finishes the PDF and frees the drawing: the pages
  // made, or -1 with the reason in `why` when it could not be finished.
  int (*pdfClose)(PlatPdfDrawing* pdf, std::string* why);
};

constexpr int PLAT_PRINT_MODULE_VERSION = 2;
constexpr const char* PLAT_PRINT_MODULE_FILE = "libZelkit5_print.so";
constexpr const char* PLAT_PRINT_MODULE_ENTRY = "ZelkitPrintModule";
extern "C" const PlatPrintModule* ZelkitPrintModule();
