/*
 * Keeps the last failure of each thread as text, errno and cause, and maps errno values to result
 * codes. The PlatFail functions overwrite all three together and hand the result back, so a caller
 * can record a failure and return it in one statement. Nothing here clears them on success, so the
 * getters mean something only after a failed result on the same thread.
 */
#include "platform/plat_result.h"

#include <cerrno>
#include <string>

namespace {
thread_local std::string lastError;
thread_local int lastErrno = 0;
thread_local PlatCause lastCause = PLAT_CAUSE_OTHER;
}

// The pointer is into this thread's string and holds only until its next failure; copy the text to
// keep it longer.
const char* PlatLastErrorText() { return lastError.c_str(); }
int PlatLastErrno() { return lastErrno; }

PlatCause PlatLastCause() { return lastCause; }

// Splits failures differently from the result codes: EACCES and EROFS both give PLAT_ACCESS but
// have separate causes, while EFBIG gives PLAT_NO_SPACE without counting as a full disk.
PlatCause PlatCauseOf(int errnoValue) {
  switch (errnoValue) {
    case ENOSPC:
    case EDQUOT:
      return PLAT_CAUSE_DISK_FULL;
    case EACCES:
    case EPERM:
      return PLAT_CAUSE_DENIED;
    case EROFS:
      return PLAT_CAUSE_READ_ONLY;
    default:
      return PLAT_CAUSE_OTHER;
  }
}

std::string PlatErrnoText(int errnoValue) {
  switch (errnoValue) {
    case 0: return "Bez błędu systemu";
    case EPERM: return "Operacja niedozwolona";
    case ENOENT: return "Nie ma takiego pliku ani katalogu";
    case EINTR: return "Przerwane wywołanie systemowe";
    case EIO: return "Błąd wejścia/wyjścia";
    case ENXIO: return "Nie ma takiego urządzenia ani adresu";
    case EBADF: return "Błędny deskryptor pliku";
    case EAGAIN: return "Zasób chwilowo niedostępny";
    case ENOMEM: return "Brak pamięci";
    case EACCES: return "Brak dostępu";
    case EBUSY: return "Urządzenie lub zasób zajęty";
    case EEXIST: return "Plik już istnieje";
    case EXDEV: return "Odwołanie między urządzeniami";
    case ENODEV: return "Nie ma takiego urządzenia";
    case ENOTDIR: return "To nie jest katalog";
    case EISDIR: return "To jest katalog";
    case EINVAL: return "Nieprawidłowy argument";
    case ENFILE: return "Za dużo otwartych plików w systemie";
    case EMFILE: return "Za dużo otwartych plików";
    case ETXTBSY: return "Plik programu jest w użyciu";
    case EFBIG: return "Plik jest za duży";
    case ENOSPC: return "Brak miejsca na urządzeniu";
    case EROFS: return "System plików tylko do odczytu";
    case EPIPE: return "Przerwany potok";
    case ENAMETOOLONG: return "Nazwa pliku jest za długa";
    case ENOLCK: return "Brak dostępnych blokad";
    case ENOTEMPTY: return "Katalog nie jest pusty";
    case ELOOP: return "Za dużo poziomów dowiązań symbolicznych";
    case EOPNOTSUPP: return "Operacja nieobsługiwana";
    case EDQUOT: return "Przekroczony przydział dysku";
    case ETIMEDOUT: return "Przekroczony czas oczekiwania na połączenie";
    case ECONNREFUSED: return "Połączenie odrzucone";
    case ENETUNREACH: return "Sieć jest nieosiągalna";
    case EHOSTUNREACH: return "Komputer jest nieosiągalny";
    default: return "Błąd systemu nr " + std::to_string(errnoValue);
  }
}

PlatResult PlatFail(PlatResult result, const char* text) { return PlatFailCause(result, PLAT_CAUSE_OTHER, text); }

PlatResult PlatFailCause(PlatResult result, PlatCause cause, const char* text) {
  lastError = text ? text : "";
  // 0 marks a failure that did not come from an errno, and keeps an older one from showing
  // through.
  lastErrno = 0;
  lastCause = cause;
  return result;
}

// ENOSPC with `what` "zapis" records "zapis: Brak miejsca na urządzeniu" and PLAT_CAUSE_DISK_FULL,
// and returns PLAT_NO_SPACE.
PlatResult PlatFailErrno(int errnoValue, const char* what) {
  lastError = std::string(what ? what : "") + ": " + PlatErrnoText(errnoValue);
  lastErrno = errnoValue;
  lastCause = PlatCauseOf(errnoValue);
  switch (errnoValue) {
    case ENOENT:
    case ENOTDIR:
      return PLAT_NOT_FOUND;
    case EEXIST:
      return PLAT_EXISTS;
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY:
    case EISDIR:
      return PLAT_ACCESS;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return PLAT_NO_SPACE;
    case EINVAL:
    case ENAMETOOLONG:
      return PLAT_INVALID;
    // EAGAIN and ENOLCK end here too: a caller that wants PLAT_LOCKED or PLAT_NO_LOCKS must pick
    // them out itself.
    default:
      return PLAT_IO;
  }
}
