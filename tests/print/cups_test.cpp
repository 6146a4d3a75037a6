// Jobs through a private cupsd started by the test: its own configuration,
// spool and socket in the test's folder, one raw queue whose backend copies
// every job to a file.
#include <cups/cups.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <thread>

#include "env/code_pages.h"
#include "platform/process.h"
#include "print/settings_dialog.h"
#include "tests/print/print_fixture.h"

// POSIX leaves this declaration to the program. It hands the test's own environment on to cupsd.
extern char** environ;

namespace {

namespace fs = std::filesystem;
constexpr char kQueue[] = "zelsal-test";
constexpr char kCupsd[] = "/usr/sbin/cupsd";

// Connects instead of looking for the file, because a socket file can exist while nobody listens
// on it.
bool SocketAnswers(const std::string& path) {
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // A longer path would be cut here without notice, so StartCupsd turns such paths down first.
  std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
  bool ok = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  return ok;
}

class CupsTest : public PrintTest {
 protected:
  void SetUp() override {
    PrintTest::SetUp();
    // A fatal failure in the base class only returns from its own SetUp, so it has to be checked
    // before going on.
    if (HasFatalFailure()) return;
    std::string why = StartCupsd();
    // A machine where cupsd cannot run skips the test, while a running server that refuses the
    // queue fails it.
    if (!why.empty()) GTEST_SKIP() << "cupsd cannot start here: " << why;
    ASSERT_EQ(AddQueue(), "");
  }
  // Also runs after a skipped or failed SetUp, where StopCupsd finds either no process or one that
  // never answered. The server stops before the base class tidies up.
  void TearDown() override {
    StopCupsd();
    PrintTest::TearDown();
  }

  // Returns an empty string once the server accepts connections, otherwise the reason it does not.
  // The caller decides whether that is a skip or a failure.
  std::string StartCupsd() {
    if (access(kCupsd, X_OK) != 0) return std::string(kCupsd) + " is not installed (package cups-daemon)";
    root = dir + "cups/";
    socketPath = root + "cups.sock";
    // The array must also hold the closing zero byte, so a path exactly as long as the array is
    // already too long.
    if (socketPath.size() >= sizeof(sockaddr_un{}.sun_path)) return "the socket path is too long: " + socketPath;
    for (const char* sub : {"bin/backend", "spool", "cache", "state", "tmp", "logs"}) fs::create_directories(root + sub);
    // ServerBin is moved to the test's folder to hold the copy backend, so the helper programs
    // cupsd expects there are linked in from the system.
    fs::create_directory_symlink("/usr/lib/cups/daemon", root + "bin/daemon");
    // A raw job to a file: device writes nothing, so the backend copies it.
    WriteFile(root + "bin/backend/copy",
              "#!/bin/sh\n"
              "if [ $# -eq 0 ]; then echo 'direct copy \"Unknown\" \"Copy\"'; exit 0; fi\n"
              "if [ -n \"$6\" ]; then cat \"$6\" >> '" + dir + "job.out'; else cat >> '" + dir + "job.out'; fi\n");
    // CUPS runs a backend without arguments to list its devices. For a job it passes the file as
    // the sixth argument or the data on standard input, and the script takes both. It appends, so
    // a job sent twice would show as doubled bytes.
    chmod((root + "bin/backend/copy").c_str(), 0700);   // backends of mode 0700 run as root
    // The server listens on the private socket alone. With no authentication asked for, Admin can
    // add, change and remove queues without a password.
    WriteFile(root + "cupsd.conf",
              "Listen " + socketPath + "\nLogLevel warn\nBrowsing No\nWebInterface No\nDefaultAuthType None\n"
              "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
              "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n");
    // Spool, cache, state, logs and printcap all go below root, so a CUPS already running on the
    // machine is not disturbed.
    WriteFile(root + "cups-files.conf",
              "ServerBin " + root + "bin\nServerRoot " + root + "\nStateDir " + root + "state\nCacheDir " + root +
                  "cache\nRequestRoot " + root + "spool\nTempDir " + root + "tmp\nErrorLog " + root +
                  "logs/error_log\nAccessLog " + root + "logs/access_log\nPageLog " + root +
                  "logs/page_log\nPrintcap " + root + "printcap\n");
    // The -f option keeps cupsd in the foreground. Otherwise it would fork away, and pid would no
    // longer name the server that has to be watched and stopped.
    std::vector<std::string> args = {kCupsd, "-f", "-c", root + "cupsd.conf", "-s", root + "cups-files.conf"};
    std::vector<char*> argv;
    // The pointers lead into the strings of args, which must not change until the spawn is done.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid, kCupsd, nullptr, nullptr, argv.data(), environ) != 0) {
      // After a failed spawn the content of pid is not defined, and StopCupsd must not signal a
      // stray process.
      pid = -1;
      return "posix_spawn failed";
    }
    // 200 rounds of 50 ms make the ten seconds named in the message below.
    for (int i = 0; i < 200; i++) {
      if (SocketAnswers(socketPath)) {
        // The CUPS library in this process reads this variable, so the printing code under test
        // talks to the private server.
        setenv("CUPS_SERVER", socketPath.c_str(), 1);
        return "";
      }
      int status;
      if (waitpid(pid, &status, WNOHANG) == pid) {
        // The process has been reaped and its number may be given to another one, so it must not
        // be signalled later.
        pid = -1;
        return "it exited at once: " + ReadFile(root + "logs/error_log");
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // The process may still be running here, so pid is kept for TearDown to stop it.
    return "its socket did not answer within ten seconds";
  }

  // Asks with SIGTERM and allows about five seconds before SIGKILL. Calling it again does nothing,
  // so a test may stop the server before TearDown does.
  void StopCupsd() {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    int status;
    for (int i = 0; i < 100 && waitpid(pid, &status, WNOHANG) != pid; i++)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // Signal 0 only asks whether the process exists. If the loop above reaped it, the call fails
    // and nothing is left to do.
    if (kill(pid, 0) == 0) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
    }
    pid = -1;
  }

  // A raw queue, accepting jobs (the test's own unless named).
  std::string AddQueue(const char* name = kQueue) { return Admin(IPP_OP_CUPS_ADD_MODIFY_PRINTER, name); }
  // The server's default queue.
  std::string SetDefault(const char* name) { return Admin(IPP_OP_CUPS_SET_DEFAULT, name); }

  // Sends one request over its own connection to the private socket and returns the error text,
  // empty on success. Each caller therefore compares with an empty string and gets the cause in
  // the failure message.
  std::string Admin(ipp_op_t operation, const char* name) {
    http_t* http = httpConnect2(socketPath.c_str(), 0, nullptr, AF_UNSPEC, HTTP_ENCRYPTION_NEVER, 1, 5000, nullptr);
    if (http == nullptr) return "no connection";
    char uri[256];
    // The URI only names the queue. The connection already goes through the socket, so the host in
    // it is not used to reach the server.
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0, "/printers/%s", name);
    ipp_t* request = ippNewRequest(operation);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    if (operation == IPP_OP_CUPS_ADD_MODIFY_PRINTER) {
      // The scheme "copy" picks the backend file of that name. The request carries no PPD, which
      // makes the queue raw. For a queue that exists it modifies, so it also turns accepting jobs
      // back on after a refusal.
      ippAddString(request, IPP_TAG_PRINTER, IPP_TAG_URI, "device-uri", nullptr, "copy:/job");
      ippAddBoolean(request, IPP_TAG_PRINTER, "printer-is-accepting-jobs", 1);
      ippAddInteger(request, IPP_TAG_PRINTER, IPP_TAG_ENUM, "printer-state", IPP_PSTATE_IDLE);
    }
    // cupsDoRequest frees the request itself, so only the response is deleted here.
    ippDelete(cupsDoRequest(http, request, "/admin/"));
    // The codes up to this one are successes, including those with ignored or conflicting
    // attributes.
    std::string result = cupsLastError() > IPP_STATUS_OK_CONFLICTING ? cupsLastErrorString() : "";
    httpClose(http);
    return result;
  }

  // The copied job once `done` says it is whole; bounded wait.
  std::string JobBytes(const std::function<bool(const std::string&)>& done) {
    std::string bytes;
    // The job passes through the spool and the backend after the program has handed it over, hence
    // the polling, for at most 20 seconds. On a timeout the bytes so far are returned, and the
    // caller's comparison shows them.
    for (int i = 0; i < 400; i++) {
      if (fs::exists(dir + "job.out")) {
        bytes = ReadFile(dir + "job.out");
        if (done(bytes)) break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return bytes;
  }

  // The index fits only a list in the same order, so callers look it up together with a fresh
  // BuildPrinterList. It is -1 when the queue is not listed.
  int QueueIndex() {
    std::vector<std::string> printers = BuildPrinterList();
    for (size_t i = 0; i < printers.size(); i++)
      if (printers[i] == kQueue) return static_cast<int>(i);
    return -1;
  }

  pid_t pid = -1;
  std::string root, socketPath;
};

TEST_F(CupsTest, RawJobArrivesUnchanged) {
  ASSERT_GE(QueueIndex(), 0);
  Printer.mode = 1;   // character mode
  Printer.family = PRN_EPSON9;
  Printer.output = 0;
  ASSERT_EQ(OpenSelectedPrinter(BuildPrinterList(), QueueIndex()), 1);
  ASSERT_EQ(OpenPrintJob("TST", "Test raw"), 0);
  std::string data;
  // Every byte value once, so a byte dropped, translated or taken as an end of text would show.
  // Zero comes first, which is why the length is passed below.
  for (int c = 0; c < 256; c++) data += static_cast<char>(c);
  ASSERT_EQ(fwrite_spec(data.data(), static_cast<int>(data.size()), 0), 0);
  deinit_prn();
  // One byte before the data and three after it: 1 + 256 + 3 = 260 bytes in all.
  const std::string expected = "\x0F" + data + "\x12\x1BH";
  // Waits for the length, not for equality, so wrong bytes are compared at once instead of after
  // the whole timeout.
  EXPECT_EQ(JobBytes([&](const std::string& b) { return b.size() >= expected.size(); }), expected);
}

// A raw job the queue does not take: refused by a queue that no longer
// accepts jobs, or lost with a queue removed or a CUPS stopped after the
// dialog. The operator is told the queue and the cause once, nothing
// arrives, and the job ends failed.
TEST_F(CupsTest, RawJobTheQueueDoesNotTakeIsToldOnceWithTheCause) {
  struct Case {
    const char* what;
    std::function<std::string()> meanwhile;   // after the dialog, before the job
    bool opens;                               // the job still opens
    const char* cause;
  };
  const Case cases[] = {
      {"jobs refused", [&] { return Admin(IPP_OP_CUPS_REJECT_JOBS, kQueue); }, true, "Drukarka nie przyjmuje zadań."},
      {"queue removed", [&] { return Admin(IPP_OP_CUPS_DELETE_PRINTER, kQueue); }, false, "Drukarka jest niedostępna."},
      {"CUPS stopped", [&] { StopCupsd(); return std::string(); }, false, "Drukarka jest niedostępna."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (pid <= 0) {
      ASSERT_EQ(StartCupsd(), "");
    }
    // Brings the queue back to accepting jobs after the case that refused them.
    ASSERT_EQ(AddQueue(), "");
    ResetPrinterState();
    Printer.mode = 1;
    Printer.family = PRN_EPSON9;
    Printer.output = 0;
    // The printer is chosen while the queue still works, and only then does the case change it.
    ASSERT_EQ(OpenSelectedPrinter(BuildPrinterList(), QueueIndex()), 1);
    ASSERT_EQ(c.meanwhile(), "");
    RecordingScreenHook screen;
    ASSERT_EQ(OpenPrintJob("TST", "Test raw"), c.opens ? 0 : -1);
    if (c.opens) {
      // Writing succeeds although the queue refuses jobs. The refusal comes out when deinit_prn
      // ends the job.
      EXPECT_EQ(fwrite_spec("AB", 2, 0), 0);
    }
    EXPECT_EQ(deinit_prn(), -1);
    std::vector<std::string> told;
    for (const auto& shown : screen.shown)
      if (shown.what != "notice") told.push_back(MazToUtf8Text(shown.text.c_str()));
    // Comparing the whole list also checks the number of messages: a second one fails the test
    // just as a missing one does.
    EXPECT_EQ(told, std::vector<std::string>{std::string("Wydruk nie został wysłany do drukarki\nzelsal-test\n") + c.cause});
    EXPECT_FALSE(fs::exists(dir + "job.out"));
  }
}

// The dialog takes the first entry when no printer is stored: the default
// queue comes first whatever its place among the names.
TEST_F(CupsTest, TheDefaultQueueIsListedFirst) {
  // The two names sort before and after zelsal-test, so the default can be first, middle or last
  // by name.
  ASSERT_EQ(AddQueue("aaa-other"), "");
  ASSERT_EQ(AddQueue("zzz-other"), "");
  // LPDEST and PRINTER take precedence over the server's default in CUPS and would hide what
  // SetDefault does.
  unsetenv("LPDEST");
  unsetenv("PRINTER");
  unsetenv("ZELSAL_PRINTERS");
  for (const char* preferred : {kQueue, "zzz-other", "aaa-other"}) {
    ASSERT_EQ(SetDefault(preferred), "");
    std::vector<std::string> listed = BuildPrinterList();
    // The default is moved to the front, not listed a second time.
    ASSERT_EQ(listed.size(), 3u);
    EXPECT_EQ(listed[0], preferred);
  }
}

TEST_F(CupsTest, DeviceContextPageArrivesAsPdf) {
  // A row of 12 pixels takes two bytes: FF gives eight set pixels and F0 four more. Only the
  // letter A is drawn, as a full block, and the other characters are blank.
  WriteProgramFile("he12x32.fnt", BitmapFont(12, 32, [](int c, int) {
                     return c == 'A' ? std::string("\xFF\xF0", 2) : std::string(2, '\0');
                   }));
  PlatPrinterCaps caps;
  EXPECT_EQ(PlatPrinterCapabilities(kQueue, &caps), 0);
  EXPECT_GT(caps.dpiX, 0);
  Printer.mode = 0;   // graphic mode: PCL replayed onto the page document
  Printer.fontNo = 9;
  Printer.output = 0;
  ASSERT_EQ(OpenSelectedPrinter(BuildPrinterList(), QueueIndex()), 1);
  ComputePageGeometry(1);
  ASSERT_EQ(OpenPrintJob("TST", "Test PDF"), 0);
  ASSERT_EQ(drukuj("AAA"), 0);
  ASSERT_EQ(drukuj_line_feed(1), 0);
  deinit_prn();
  EXPECT_FALSE(PlatFileExists(Path("Wydruk.prn").c_str()));   // printed to the printer, then removed

  // The %%EOF marker stands at the end of a PDF, so the file is not read half written.
  std::string pdf = JobBytes([](const std::string& b) { return b.find("%%EOF") != std::string::npos; });
  ASSERT_EQ(pdf.substr(0, 5), "%PDF-");
  WriteFile(Path("job.pdf"), pdf);
  int code = -1;
  ASSERT_EQ(PlatRunProgram("sh", {"-c", "pdfinfo job.pdf > info.txt && pdftotext job.pdf text.txt"}, nullptr, &code),
            PLAT_OK);
  // PLAT_OK only says that the shell started. The && makes a failure of either tool show in the
  // exit code.
  ASSERT_EQ(code, 0) << "pdfinfo or pdftotext (poppler-utils) failed";
  const std::string info = ReadFile(Path("info.txt"));
  // Returns the rest of the line after the name without the leading spaces, or an empty string
  // when the name is absent.
  auto field = [&](const char* name) {
    size_t at = info.find(name);
    if (at == std::string::npos) return std::string();
    at = info.find_first_not_of(' ', at + std::strlen(name));
    return info.substr(at, info.find('\n', at) - at);
  };
  EXPECT_EQ(field("Pages:"), "1");
  EXPECT_EQ(field("Title:"), "PCL");
  // The sizes are in points, 72 to the inch: 210 mm / 25.4 * 72 = 595.276. The cut at 16
  // characters leaves out the unit and paper name that follow.
  EXPECT_EQ(field("Page size:").substr(0, 16), "595.276 x 841.89");   // A4 without a size from the queue
  // The page is the replayed bitmap: no text layer.
  EXPECT_EQ(ReadFile(Path("text.txt")).find_first_not_of("\f\n "), std::string::npos);
}

}  // namespace
