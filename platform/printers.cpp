/*
 * Sorts printer names into device paths, sockets and CUPS queues and carries jobs to them. The
 * printing module is loaded once, and queue calls and PDF drawing go through its table. A raw job
 * writes straight to its device or socket, or into a spool file that is printed at close. A page
 * document passes drawing calls to the module, whose PDF bytes come back through WriteDocBytes
 * into a file. Each job runs from its open call to its close call, which frees it even when
 * cancelled or failed.
 */
#include "platform/printers.h"

#include <fcntl.h>
#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/dynlib.h"
#include "platform/files.h"
#include "platform/plat_result.h"
#include "platform/print_module.h"

namespace {

// The printing module, loaded on the first need, or why it cannot be had.
struct ModuleLoad {
  // Null whenever `result` is not PLAT_OK.
  const PlatPrintModule* module = nullptr;
  PlatResult result = PLAT_OK;
  std::string why;   // the system's reason (UTF-8) when it did not load
};

ModuleLoad LoadPrintModule() {
  ModuleLoad load;
  PlatLibrary library = nullptr;
  load.result = PlatModuleLoad(PLAT_PRINT_MODULE_FILE, &library);
  if (load.result != PLAT_OK) {
    // Copied at once, since a later failure replaces the thread's error text.
    load.why = PlatLastErrorText();
    return load;
  }
  auto entry = reinterpret_cast<const PlatPrintModule* (*)()>(PlatLibrarySymbol(library, PLAT_PRINT_MODULE_ENTRY));
  const PlatPrintModule* module = entry ? entry() : nullptr;
  // The version is the table's first field and is checked before any function in it is called, as
  // another version may lay the table out differently.
  if (module && module->version == PLAT_PRINT_MODULE_VERSION) {
    // The library is not freed on this path: the table and its functions live in it for the rest
    // of the process.
    load.module = module;
    return load;
  }
  load.result = PLAT_IO;
  // The text is taken before PlatLibraryFree, which could replace the last error.
  load.why = entry ? std::string(PLAT_PRINT_MODULE_FILE) + ": inna wersja biblioteki" : PlatLastErrorText();
  PlatLibraryFree(library);
  return load;
}

// The static is set up once, even with several threads calling. A failed load is kept too, so a
// module installed later is found after a restart.
const ModuleLoad& PrintModuleLoad() {
  static const ModuleLoad load = LoadPrintModule();
  return load;
}

const PlatPrintModule* PrintModule() { return PrintModuleLoad().module; }

// True, with the failure set, when the printing module cannot be had.
bool NoPrintModule() {
  // Callers test this before they use PrintModule(), which may be null. The failure is set on each
  // call because the load may have failed earlier, or on another thread.
  if (PrintModule()) return false;
  PlatFail(PLAT_NOT_FOUND, ("brak modułu " + std::string(PLAT_PRINT_MODULE_FILE)).c_str());
  return true;
}

// Splits at the last colon and wants digits after it: "kasa:9100" gives "kasa" and "9100", while
// "kasa", ":9100", "kasa:" and "kasa:lpt" are refused. The outputs are set on success only.
bool IsSocketName(const char* name, std::string* host, std::string* port) {
  const char* colon = std::strrchr(name, ':');
  if (colon == nullptr || colon == name || colon[1] == 0) return false;
  for (const char* p = colon + 1; *p; p++)
    if (*p < '0' || *p > '9') return false;
  host->assign(name, colon - name);
  port->assign(colon + 1);
  return true;
}

int OpenSocket(const std::string& host, const std::string& port) {
  addrinfo hints{};
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(host.c_str(), port.c_str(), &hints, &found) != 0) return -1;
  int fd = -1;
  // Tries the addresses in the order given, IPv4 or IPv6, and stops at the first that connects. A
  // socket whose connect failed is closed, and the next address gets a new one.
  for (addrinfo* a = found; a && fd < 0; a = a->ai_next) {
    fd = socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
    if (fd >= 0 && connect(fd, a->ai_addr, a->ai_addrlen) != 0) {
      close(fd);
      fd = -1;
    }
  }
  freeaddrinfo(found);
  return fd;
}

// write may take less than it was given: if 400 of 1000 bytes go out, the loop goes on with the
// other 600. An interrupted call is repeated; a result of 0 counts as failure, so the loop cannot
// spin.
bool WriteAll(int fd, const void* data, size_t count) {
  const char* p = static_cast<const char*>(data);
  while (count > 0) {
    ssize_t n = write(fd, p, count);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    count -= static_cast<size_t>(n);
  }
  return true;
}

// Creates an empty file under a unique name and returns its path, or "" on failure. mkstemps
// replaces the XXXXXX inside `path` and needs the suffix length to find it. The caller opens the
// file again by name and has to remove it.
std::string TempPath(const char* suffix) {
  const char* dir = std::getenv("TMPDIR");
  std::string path = std::string(dir && *dir ? dir : "/tmp") + "/zelsal-print-XXXXXX" + suffix;
  int fd = mkstemps(path.data(), static_cast<int>(std::strlen(suffix)));
  if (fd < 0) return "";
  close(fd);
  return path;
}

// Asks CUPS anew each time, so a queue removed meanwhile is noticed. Names from ZELSAL_PRINTERS
// count as well.
bool QueueExists(const char* printer) {
  for (const std::string& name : PlatListPrinters())
    if (name == printer) return true;
  return false;
}

}  // namespace

PlatResult PlatPrintModuleStatus() {
  const ModuleLoad& load = PrintModuleLoad();
  return load.result == PLAT_OK ? PLAT_OK : PlatFail(load.result, load.why.c_str());
}

std::vector<std::string> PlatListPrinters() {
  std::vector<std::string> names;
  // Without the module the list still holds the ZELSAL_PRINTERS entries.
  if (const PlatPrintModule* module = PrintModule()) module->listQueues(&names);
  if (const char* extra = std::getenv("ZELSAL_PRINTERS")) {
    std::string list = extra;
    size_t start = 0;
    // Empty entries are skipped: "a;;b" gives "a" and "b".
    while (start <= list.size()) {
      size_t end = list.find(';', start);
      if (end == std::string::npos) end = list.size();
      if (end > start) names.push_back(list.substr(start, end - start));
      start = end + 1;
    }
  }
  return names;
}

int PlatIsRawDevice(const char* printer) {
  std::string host, port;
  return printer[0] == '/' || IsSocketName(printer, &host, &port) ? 1 : 0;
}

void PlatDefaultCaps(PlatPrinterCaps* caps) {
  *caps = PlatPrinterCaps{};
  std::snprintf(caps->media, sizeof caps->media, "iso_a4_210x297mm");
  caps->dpiX = caps->dpiY = 300;
  caps->widthMm = 210;
  caps->heightMm = 297;
}

int PlatPrinterCapabilities(const char* printer, PlatPrinterCaps* caps) {
  // Done first, so that each -1 below leaves usable values. A raw device returns before the module
  // is needed.
  PlatDefaultCaps(caps);
  if (printer == nullptr || PlatIsRawDevice(printer)) return -1;
  if (NoPrintModule()) return -1;
  return PrintModule()->queueCapabilities(printer, caps);
}

// ---- raw jobs

struct PlatRawJob {
  int fd = -1;
  // `fd` is then the spool file at `spoolPath`, not the printer itself.
  bool toQueue = false;
  std::string printer, title, spoolPath;
};

// The form of the name decides first; just a name that is neither a path nor a socket costs a
// request to CUPS.
PlatRawJob* PlatRawJobOpen(const char* printer, const char* title) {
  auto* job = new PlatRawJob;
  job->printer = printer;
  job->title = title ? title : "";
  std::string host, port;
  if (printer[0] == '/') {
    // O_NOCTTY keeps a terminal device, such as a serial port, from becoming the controlling
    // terminal of the process.
    job->fd = open(printer, O_WRONLY | O_CLOEXEC | O_NOCTTY);
  } else if (IsSocketName(printer, &host, &port)) {
    job->fd = OpenSocket(host, port);
  } else if (QueueExists(printer)) {
    job->toQueue = true;
    job->spoolPath = TempPath(".prn");
    if (!job->spoolPath.empty()) job->fd = open(job->spoolPath.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  } else {
    // Removed since it was chosen, or CUPS is gone.
    PlatFailCause(PLAT_NOT_FOUND, PLAT_CAUSE_PRINTER_UNAVAILABLE, printer);
    delete job;
    return nullptr;
  }
  if (job->fd < 0) {
    PlatFailErrno(errno, printer);
    // The error is recorded before this, as unlink may change errno.
    if (!job->spoolPath.empty()) unlink(job->spoolPath.c_str());
    delete job;
    return nullptr;
  }
  return job;
}

int PlatRawJobWrite(PlatRawJob* job, const void* data, size_t count) {
  if (job == nullptr) return -1;
  if (WriteAll(job->fd, data, count)) return 0;
  PlatFailErrno(errno, job->printer.c_str());
  return -1;
}

// For a device or socket the bytes have already gone out, so `cancel` has an effect on queue jobs
// only.
int PlatRawJobClose(PlatRawJob* job, bool cancel) {
  if (job == nullptr) return 0;
  // Closed before printing, and a spool file that fails to close is not sent.
  int result = close(job->fd) == 0 ? 0 : -1;
  if (result != 0) PlatFailErrno(errno, job->printer.c_str());
  if (job->toQueue) {
    if (!cancel && result == 0) result = PlatPrintFile(job->printer.c_str(), job->spoolPath.c_str(), job->title.c_str(), true);
    // Removed whether the job was sent, cancelled or failed.
    unlink(job->spoolPath.c_str());
  }
  delete job;
  return result;
}

int PlatPrintFile(const char* printer, const char* path, const char* title, bool raw) {
  if (NoPrintModule()) return -1;
  std::string why;
  PlatCause cause = PLAT_CAUSE_OTHER;
  if (PrintModule()->printFile(printer, path, title, raw, &why, &cause) != 0) {
    PlatFailCause(PLAT_IO, cause, why.c_str());
    return -1;
  }
  return 0;
}

// ---- page documents

struct PlatPageDoc {
  PlatFile file = PLAT_NO_FILE;
  // Also the offset of the next write, since PlatFileWrite is told the position.
  uint64_t written = 0;
  bool writeFailed = false;
  // The module keeps a pointer to this member, so the document stays at one heap address until
  // pdfClose.
  PlatPdfSink sink{};
  PlatPdfDrawing* pdf = nullptr;
  std::string printer, title, path;
};

namespace {

// The PDF goes out through the file service, so a full disk or a refused
// folder is known by its cause (and the test hook of the file service holds).
int WriteDocBytes(void* closure, const unsigned char* data, unsigned int length) {
  auto* doc = static_cast<PlatPageDoc*>(closure);
  // After one failed write nothing more is written, so the file gets no gap and the first cause is
  // not replaced.
  if (doc->writeFailed) return -1;
  if (PlatFileWrite(doc->file, doc->written, data, length) != PLAT_OK) {
    doc->writeFailed = true;
    return -1;
  }
  doc->written += length;
  return 0;
}

// The result of a drawing call; a failure other than the file's own leaves
// no stale cause behind it.
int DocResult(PlatPageDoc* doc, int result, const std::string& why) {
  // Page counts from pdfClose are successes too: 3 becomes 0. After a failed write, the error
  // already recorded is not overwritten with cairo's text.
  if (result >= 0) return 0;
  if (!doc->writeFailed) PlatFail(PLAT_IO, why.c_str());
  return -1;
}

}  // namespace

PlatPageDoc* PlatPageDocOpen(const char* printer, const char* outputPath, const PlatPrinterCaps* caps,
                             bool landscape, const char* title) {
  // The other page functions use PrintModule() unchecked: an open document proves that the module
  // is loaded.
  if (NoPrintModule()) return nullptr;
  auto* doc = new PlatPageDoc;
  doc->title = title ? title : "";
  if (printer) doc->printer = printer;
  doc->path = outputPath ? outputPath : TempPath(".pdf");
  if (doc->path.empty() || PlatFileOpen(doc->path.c_str(), PLAT_WRITE, PLAT_CREATE_ALWAYS, &doc->file) != PLAT_OK) {
    delete doc;
    return nullptr;
  }
  // Set before pdfOpen, since cairo may write as soon as the surface exists.
  doc->sink = {doc, WriteDocBytes};
  std::string why;
  doc->pdf = PrintModule()->pdfOpen(&doc->sink, caps, landscape, doc->title.c_str(), &why);
  if (DocResult(doc, doc->pdf ? 0 : -1, why) != 0) {
    PlatFileClose(doc->file);
    // Just the temporary file made here is removed; a path given by the caller is left.
    if (outputPath == nullptr) unlink(doc->path.c_str());
    delete doc;
    return nullptr;
  }
  return doc;
}

int PlatPageDocBitmap(PlatPageDoc* doc, const uint8_t* bits, int width, int height, int stride, double x, double y,
                      double w, double h) {
  if (doc == nullptr) return -1;
  return PrintModule()->pdfBitmap(doc->pdf, bits, width, height, stride, x, y, w, h);
}

int PlatPageDocText(PlatPageDoc* doc, const char* utf8, double x, double y, const PlatTextStyle* style) {
  if (doc == nullptr) return -1;
  return PrintModule()->pdfText(doc->pdf, utf8, x, y, style);
}

int PlatPageDocEndPage(PlatPageDoc* doc) {
  if (doc == nullptr) return -1;
  std::string why;
  return DocResult(doc, PrintModule()->pdfEndPage(doc->pdf, &why), why);
}

int PlatPageDocClose(PlatPageDoc* doc, bool cancel) {
  if (doc == nullptr) return 0;
  std::string why;
  // Called even when cancelled, because it frees the drawing. It still writes through the sink, so
  // the file is closed only afterwards, and before printing.
  const int pages = PrintModule()->pdfClose(doc->pdf, &why);
  int result = DocResult(doc, pages, why);
  PlatFileClose(doc->file);
  if (!doc->printer.empty()) {
    // A document without pages sends nothing.
    if (!cancel && result == 0 && pages > 0)
      result = PlatPrintFile(doc->printer.c_str(), doc->path.c_str(), doc->title.c_str(), false);
    // With a printer the PDF was just the means of sending, so it goes whatever the outcome.
    // Without one it stays at its path.
    unlink(doc->path.c_str());
  }
  delete doc;
  return result;
}
