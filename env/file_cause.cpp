/*
 * Turns platform failure causes into short Polish messages in the program's code page. A cause
 * outside the switch gives an empty string, which the functions further down take as the signal to
 * use a general sentence or the system's own text.
 */
#include "env/file_cause.h"

#include "env/code_pages.h"

std::string FileCauseText(PlatCause cause) {
  switch (cause) {
    case PLAT_CAUSE_DISK_FULL: return Utf8ToMazText("Brak miejsca na dysku.");
    case PLAT_CAUSE_DENIED: return Utf8ToMazText("Brak uprawnień do zapisu.");
    case PLAT_CAUSE_READ_ONLY: return Utf8ToMazText("System plików tylko do odczytu.");
    case PLAT_CAUSE_PRINTER_REFUSED: return Utf8ToMazText("Drukarka nie przyjmuje zadań.");
    case PLAT_CAUSE_PRINTER_UNAVAILABLE: return Utf8ToMazText("Drukarka jest niedostępna.");
    case PLAT_CAUSE_HELD: return Utf8ToMazText("Plik zajęty na innym stanowisku.");
    default: return "";
  }
}

FileRefusalText FileRefusalOf(const std::string& file, int cause) {
  // The cause in the words every file's box uses, its full stop giving way to the file.
  std::string words = FileCauseText(static_cast<PlatCause>(cause));
  // Unlisted causes have to leave here, since pop_back on an empty string is undefined.
  if (words.empty()) return {Utf8ToMazText("Błąd dostępu do pliku: ") + file, Utf8ToMazText("Sprawdź dysk i powtórz operację.")};
  // With the full stop gone, a full disk on A.DBF reads "Brak miejsca na dysku: A.DBF".
  words.pop_back();
  const char* todo = cause == PLAT_CAUSE_DISK_FULL ? "Zwolnij miejsce na dysku i powtórz operację."
                     : cause == PLAT_CAUSE_DENIED  ? "Nadaj prawo zapisu do pliku i powtórz operację."
                     : cause == PLAT_CAUSE_HELD    ? "Powtórz operację, gdy plik zostanie zwolniony."
                                                   : "Udostępnij folder firmy do zapisu i powtórz operację.";
  return {words + ": " + file, Utf8ToMazText(todo)};
}

std::string LastErrorText() { return Utf8ToMazText(PlatLastErrorText()); }

std::string FailureCauseText() {
  // The default argument is evaluated at this call, so the cause is whatever PlatLastCause reports
  // now.
  std::string cause = FileCauseText();
  return cause.empty() ? LastErrorText() : cause;
}
