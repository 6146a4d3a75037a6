/*
 * Builds the program's menus and runs what their items choose. DefineMainBar makes the outer bar;
 * its START item enters StartMenu, which settles the firm and its directory, then runs a second
 * bar whose pull-downs are partly built up front and partly when chosen. Most module items go
 * through ModuleAction, which loads options and opens tables in order, runs the module and closes
 * the tables again. The menus share two pieces of global state that must be put back after use:
 * the key routine set with n4char_routine and the notes page bound to Shift+F2.
 */
#include "app/main_menu.h"

#include <initializer_list>
#include <map>
#include <string>

#include "app/archive_window.h"
#include "app/firm_header.h"
#include "app/firms.h"
#include "app/main_options_window.h"
#include "app/maintenance.h"
#include "app/module_entries.h"
#include "app/operator_list.h"
#include "app/option_sets.h"
#include "app/sales_options.h"
#include "db/db_engine.h"
#include "env/code_pages.h"
#include "env/paths.h"
#include "env/services.h"
#include "env/session/environment.h"
#include "print/page_spool.h"
#include "tables/cash_tables.h"
#include "tables/catalogue.h"
#include "tables/firm_tables.h"
#include "tables/masterdata_tables.h"
#include "tables/receipt_tables.h"
#include "tables/sales_tables.h"
#include "tables/warehouse_tables.h"
#include "ui/desktop.h"
#include "ui/keyboard.h"
#include "ui/menu.h"
#include "ui/message_box.h"
#include "ui/std_windows.h"
#include "ui/window4.h"

namespace {

constexpr int KEY_SHIFT_F2 = 0x5500;
constexpr int KEY_SHIFT_F3 = 0x5600;
// The ASCII slash. A menu that ends with it is activated again instead of being closed, see the
// loops in RunPullDown and StartMenu.
constexpr int KEY_SLASH = 47;
// A bit ORed onto an item's letter. ASCII letters stay below 0x80, so the two do not collide: 'w'
// is 0x77 and becomes 0xF7.
constexpr int HISTORY = 0x80;
constexpr int NO_PARAMETER = -1;
// Negative on purpose, since a negative result from an item ends the bar.
constexpr int RESULT_QUIT = -3;

constexpr int MSG_HELP = 2;
constexpr int MSG_NO_ACCESS = 3;
constexpr int MSG_ASK_SERVICE = 1;
constexpr int MSG_FIRM_DATA_FAILED = 20012;

constexpr int LOG_COMMON_DIR = 355;
constexpr int LOG_BACK_TO_START = 325;

// Captions in the system's set; menu items keep the pointer.
const char* Caption(const char* utf8) {
  // Map nodes do not move when the map grows and no entry is erased, so a pointer handed to a menu
  // item stays valid until the program ends. A caption used again, as when a pull-down is rebuilt,
  // finds its earlier conversion.
  static std::map<std::string, std::string> converted;
  std::string& text = converted[utf8];
  if (text.empty()) text = Utf8ToMazText(utf8);
  return text.c_str();
}

Environment* Env() { return EnvCurrent(); }

// ---- notes pages

int Notes(const char* title, const char* code, int keyChar) {
  edytuj_i_drukuj_notes(Caption(title), code, keyChar, WorkingYear());
  return 0;
}
int GeneralNotes(int32_t, int32_t) { return Notes("ogólny", "OGN", 3); }
int FirmNotes(int32_t, int32_t) { return Notes("firma", "FIN", 3); }
int WarehouseNotes(int32_t, int32_t) { return Notes("magazyn", "MAN", 7); }
int RetailNotes(int32_t, int32_t) { return Notes("detal", "DEN", 5); }
int CatalogueNotes(int32_t, int32_t) { return Notes("kartoteki", "KAN", 6); }

// ---- the pattern of a module action

using Step = int (*)();

// Guard, then the loaders and openers in order (the first failing one skips
// the module), the module, and always the key routine and no table left open.
int32_t ModuleAction(std::initializer_list<Step> steps, Step module) {
  // Without the firm's header nothing has been opened yet, so this exit skips the clean-up below.
  // It is also the one negative result here; a failing step or module still gives 0.
  if (LoadFirmHeader() != 0) return -1;
  bool ready = true;
  for (Step step : steps)
    if (step() != 0) {
      ready = false;
      break;
    }
  if (ready) module();
  n4char_routine(MenuKeyRoutine);
  // Also closes the tables opened by the steps before a failing one, so the steps need no undo of
  // their own.
  d4close_all(&Env()->engine);
  return 0;
}

// These wrappers give loaders and openers the argument-free shape of Step, so that they can be
// listed by name; 0 means go on.
int Main() { return LoadMainOptions(); }
int Ewidencje() { return LoadEwidencjeOptions(); }
int Magazyn() { return LoadMagazynOptions(); }
int Konta() { return OpenZ5KONT(0); }

// ---- submenus built when their item is chosen

// START's bar items that open pull-downs of their own: each hangs under its item.
int magazynItem, detalItem, kartotekiItem;

// MenuDefineItem is given no window, so a pull-down's items must be defined right after this call
// and before the next window is defined.
int DefinePullDown() {
  int window = DefineMenuWindow();
  w4border(kStdFrame, 7);
  return window;
}

void PlaceUnder(int window, int item) {
  MenuItem4* it = n4record(item);
  Window4* bar = it ? w4record(it->window) : nullptr;
  // The item's column counts from its bar, so the two are added: a bar at column 2 with an item at
  // 20 puts the pull-down at 22. If either record is missing, it goes to column 0.
  n4calc(window, Desktop.barRow, it && bar ? bar->col + it->col : 0);
}

// Owns the window passed in and closes it before returning. The result of the menu is dropped and
// 0 returned, so nothing chosen in a pull-down can end the bar above it.
int RunPullDown(int window, int item) {
  PlaceUnder(window, item);
  n4char_routine(MenuKeyRoutine);
  int result;
  do {
    result = n4activate(window, 1, nullptr, nullptr, 1);
  } while (result == KEY_SLASH);
  n4char_routine(nullptr);
  w4close(window);
  return 0;
}

// The pull-down is built afresh on each choice and closed by RunPullDown. Shift+F2 keeps pointing
// to this menu's notes after that, until another pull-down or the end of StartMenu binds it anew.
int32_t MagazynMenu(int32_t) {
  LoadMainOptions();
  g4set_key_to(KEY_SHIFT_F2, WarehouseNotes);
  g4set_key_to(KEY_SHIFT_F3, ZmienFirme);
  int window = DefinePullDown();
  MenuDefineItem(" Wydanie ", 7100, 'w' | HISTORY, NO_PARAMETER, WydanieAction, nullptr);
  MenuDefineItem(Caption(" Przyjęcie "), 7300, 'p' | HISTORY, NO_PARAMETER, PrzyjecieAction, nullptr);
  MenuDefineItem(" Towary ", 7500, 't' | HISTORY, NO_PARAMETER, TowaryAction, nullptr);
  MenuDefineItem(Caption(" Usługi "), 7700, 'u' | HISTORY, NO_PARAMETER, UslugiAction, nullptr);
  MenuDefineItem(" Opcje ", 7600, 'o' | HISTORY, NO_PARAMETER, MagazynOpcjeAction, nullptr);
  return RunPullDown(window, magazynItem);
}

int32_t DetalMenu(int32_t) {
  LoadMainOptions();
  g4set_key_to(KEY_SHIFT_F2, RetailNotes);
  g4set_key_to(KEY_SHIFT_F3, ZmienFirme);
  // Static because the Drukarki item keeps its address, not its value: the handle is filled in
  // only after the item has been defined.
  static int32_t printers;
  int window = DefinePullDown();
  MenuDefineItem(" Paragon ", 11000, 'p' | HISTORY, NO_PARAMETER, ParagonAction, nullptr);
  MenuDefineItem(" Opcje ", 13000, 'o' | HISTORY, NO_PARAMETER, DetalOpcjeAction, nullptr);
  MenuDefineItem(" Drukarki ", 14000, 'd', NO_PARAMETER, nullptr, &printers);
  // Starts the nested window, so every item of the parent must already be defined; later items
  // land here.
  printers = DefinePullDown();
  MenuDefineItem(" Opcje ", 14100, 'o' | HISTORY, NO_PARAMETER, DrukarkiOpcjeAction, nullptr);
  MenuDefineItem(" Funkcje ", 14200, 'f' | HISTORY, NO_PARAMETER, DrukarkiFunkcjeAction, nullptr);
  int result = RunPullDown(window, detalItem);
  // RunPullDown closes only the outer window, so the nested one is closed here.
  w4close(printers);
  return result;
}

int32_t OdsetkiOblicz(int32_t) {
  const char* today = get_cur_das(0);
  ObliczOdsetki(today, today, 0.0);
  n4char_routine(nullptr);
  return 0;
}

// Runs the module only when its table opened, but closes the tables and clears the key routine
// either way. The 0 keeps the menu going after a failed opening.
int32_t InterestTable(int (*open)(int), int (*module)()) {
  if (open(0) == 0) module();
  d4close_all(&Env()->engine);
  n4char_routine(nullptr);
  return 0;
}

// The numeric parameters (16, 4, 5, 6, 9, 13, 14) are the case labels of KartotekiAction; an item
// with a new number needs a case there too, or choosing it shows nothing.
int32_t KartotekiMenu(int32_t) {
  LoadMainOptions();
  g4set_key_to(KEY_SHIFT_F2, CatalogueNotes);
  g4set_key_to(KEY_SHIFT_F3, ZmienFirme);
  static int32_t interest;
  int window = DefinePullDown();
  MenuDefineItem(" Kasa ", 4100, 'k' | HISTORY, 16, KartotekiAction, nullptr);
  MenuDefineItem(" Rozliczenia ", 4150, 'r' | HISTORY, NO_PARAMETER,
                 [](int32_t) -> int32_t { return PrzegladajRozliczenia(); }, nullptr);
  MenuDefineItem(" Konta ", 6100, 'n' | HISTORY, 4, KartotekiAction, nullptr);
  MenuDefineItem(" Kontrahenci ", 6200, 'h' | HISTORY, 5, KartotekiAction, nullptr);
  MenuDefineItem(" Opisy ", 6300, 'o' | HISTORY, 6, KartotekiAction, nullptr);
  MenuDefineItem(" Przelewy ", 6600, 'p' | HISTORY, 9, KartotekiAction, nullptr);
  MenuDefineItem(" Kraje ", 129, 'e' | HISTORY, 13, KartotekiAction, nullptr);
  MenuDefineItem(" Kursy ", 135, 'y' | HISTORY, 14, KartotekiAction, nullptr);
  MenuDefineItem(" Odsetki ", 950, 'd', NO_PARAMETER, nullptr, &interest);
  interest = DefinePullDown();
  MenuDefineItem(" Oblicz ", 951, 'o', NO_PARAMETER, OdsetkiOblicz, nullptr);
  MenuDefineItem(" Ustawowe ", 952, 'u' | HISTORY, NO_PARAMETER,
                 [](int32_t) { return InterestTable(OpenZ5ODUS, StopyOdsetekUstawowych); }, nullptr);
  MenuDefineItem(" Dni wolne ", 954, 'd' | HISTORY, NO_PARAMETER,
                 [](int32_t) { return InterestTable(OpenZ5DNWO, DniWolne); }, nullptr);
  int result = RunPullDown(window, kartotekiItem);
  w4close(interest);
  return result;
}

// ---- START

// START's own bar with the Administrator submenus; the windows to close.
struct StartBar {
  // Handles the caller must close, which StartMenu does from the innermost outwards: archive,
  // admin, bar.
  int bar;
  int32_t admin, archive;
};

StartBar DefineStartBar() {
  StartBar s{};
  s.bar = DefineMainMenuWindow();
  MenuDefineItem(Caption(" Sprzedaż "), 1101, 's' | HISTORY, NO_PARAMETER, SprzedazAction, nullptr);
  MenuDefineItem(Caption(" Sprzedaż pom. "), 1701, 'p' | HISTORY, NO_PARAMETER, SprzedazPomAction, nullptr);
  // The handle is kept so that MagazynMenu can later place its pull-down under this item; the same
  // goes for the next two.
  magazynItem = MenuDefineItem(" Magazyn ", 7000, 'm', NO_PARAMETER, MagazynMenu, nullptr);
  detalItem = MenuDefineItem(" Detal ", 10000, 'd', NO_PARAMETER, DetalMenu, nullptr);
  kartotekiItem = MenuDefineItem(" Kartoteki ", 4000, 'k', NO_PARAMETER, KartotekiMenu, nullptr);
  // Not yet defined: the bar's layout must find no pull-down under them.
  static int32_t admin, archive;
  admin = archive = -1;
  int adminItem = MenuDefineItem(" Administrator ", 90, 'a', NO_PARAMETER, nullptr, &admin);
  // Lays out the bar once its last item is defined and before the next window is started.
  n4lotus(s.bar);
  admin = DefinePullDown();
  MenuDefineItem(" Sprzedawca ", 9300, 'p' | HISTORY, 1, [](int32_t flag) -> int32_t { return EditOwnFirm(flag); },
                 nullptr);
  MenuDefineItem(" Serwis ", 9100, 's' | HISTORY, NO_PARAMETER, SerwisAction, nullptr);
  MenuDefineItem(" Archiwum ", 9200, 'a', NO_PARAMETER, nullptr, &archive);
  MenuDefineItem(" EKSPORT ", 980, 'e', NO_PARAMETER, [](int32_t) -> int32_t { return EksportDoKsiegowosci(); },
                 nullptr);
  MenuDefineItem(" IMPORT ", 981, 'i', NO_PARAMETER, [](int32_t) -> int32_t { return ImportZKsiegowosci(); },
                 nullptr);
  // Opened only now, after the last Administrator item, although the Archiwum item already holds
  // the address of this handle.
  archive = DefinePullDown();
  MenuDefineItem(" Zapis ", 9210, 'z' | HISTORY, ARCHIVE_WRITE, [](int32_t kind) { return ArchiwumAction(kind); },
                 nullptr);
  MenuDefineItem(" Odczyt ", 9220, 'o' | HISTORY, ARCHIVE_RESTORE, [](int32_t kind) { return ArchiwumAction(kind); },
                 nullptr);
  PlaceUnder(admin, adminItem);
  s.admin = admin;
  s.archive = archive;
  return s;
}

// A failing START leaves the main bar in place: the menu layer would end
// the bar on a negative result, and with it the program.
int32_t StartAction(int32_t) {
  StartMenu(0);
  return 0;
}

}  // namespace

// Reads one key and then empties the buffer, so keys typed ahead or repeated while held down do
// not run on into the next choice.
int MenuKeyRoutine() {
  int key = g4char();
  clr_key_buf();
  return key;
}

void BindGeneralNotes() { g4set_key_to(KEY_SHIFT_F2, GeneralNotes); }

// With `remote` 0 the operator picks the firm; otherwise the remembered directory is taken as the
// firm's and only checked for writing. Gives 0 after a normal run, when the shared catalogue
// cannot be entered or when no firm is chosen, and -1 on failure.
int StartMenu(int remote) {
  Environment* env = Env();
  PathRecord* remembered = env->currentPath;
  // Enters the shared catalogue directory and at once goes back, so a catalogue that cannot be
  // reached ends START before any firm is asked for. The path to return to is taken before the
  // switch.
  if (SwitchDir(SWITCH_SHARED_CATALOGUE, LOG_COMMON_DIR) != 0) return 0;
  ChangeDir(remembered, 0, 0);
  if (!remote) {
    int chosen = WybierzFirme();
    // WybierzFirme's 0 (nothing chosen) and -1 (error) are passed on unchanged; no window has been
    // touched yet.
    if (chosen <= 0) return chosen;
  } else if (!FirmDirWritableOrTell()) {
    ChangeDir(&env->startPath, LOG_BACK_TO_START, 0);
    return -1;
  }
  // The window selected on entry is kept so that both ways out below can select it again.
  int selected = w4select(-1);
  w4activate(env->mainProgramWindow);
  // The firm's own data must load before the bar appears. On failure the window is put away, the
  // old selection restored and the start directory entered again, the same steps as at the normal
  // end.
  if (EditOwnFirm(0) != 0) {
    Uwaga(MSG_FIRM_DATA_FAILED);
    w4deactivate(env->mainProgramWindow);
    w4select(selected);
    ChangeDir(&env->startPath, LOG_BACK_TO_START, 0);
    return -1;
  }
  // Firm notes hold while the bar is up, until a pull-down puts its own page on the key;
  // BindGeneralNotes undoes either after the loop.
  g4set_key_to(KEY_SHIFT_F2, FirmNotes);
  StartBar s = DefineStartBar();
  int result;
  do {
    result = n4activate(s.bar, 1, nullptr, nullptr, 1);
  } while (result == KEY_SLASH);
  BindGeneralNotes();
  w4close(s.archive);
  w4close(s.admin);
  w4close(s.bar);
  w4deactivate(env->mainProgramWindow);
  w4select(selected);
  // How the bar was left does not matter to the caller; only failing to get back to the start
  // directory counts as an error.
  return ChangeDir(&env->startPath, LOG_BACK_TO_START, 0) == 0 ? 0 : -1;
}

int DefineMainBar() {
  int bar = DefineMainMenuWindow();
  MenuDefineItem(" START ", 8, 's', 0, StartAction, nullptr);
  MenuDefineItem(" Katalogi ", 2, 'k' | HISTORY, NO_PARAMETER, KatalogiAction, nullptr);
  MenuDefineItem(Caption(" Hasła "), 37, 'h', NO_PARAMETER, HaslaAction, nullptr);
  MenuDefineItem(Caption(" Opcje główne "), 44, 'o' | HISTORY, NO_PARAMETER,
                 [](int32_t) -> int32_t {
                   MainOptionsWindow();
                   return 0;
                 },
                 nullptr);
  MenuDefineItem(" Pomoc ", 7, 'p', NO_PARAMETER,
                 [](int32_t) -> int32_t {
                   Uwaga(MSG_HELP);
                   return 0;
                 },
                 nullptr);
  // The one item of this bar that gives a negative result; the others return 0 and so leave the
  // bar running.
  MenuDefineItem(Caption(" Zakończ "), 5, 'z', NO_PARAMETER, [](int32_t) -> int32_t { return RESULT_QUIT; }, nullptr);
  n4lotus(bar);
  return bar;
}

int32_t KatalogiAction(int32_t) {
  if (OpenZ5KATA(0) == 0) FirmsList();
  n4char_routine(nullptr);
  d4close_all(&Env()->engine);
  return 0;
}

// Only operators numbered 0 and 1 reach the list of users; any other number gets the no-access
// message.
int32_t HaslaAction(int32_t) {
  int number = Env()->operatorNumber;
  if (number == 0 || number == 1)
    UsersList();
  else
    Uwaga(MSG_NO_ACCESS);
  return 0;
}

// Opens the SPRE and SPRZ tables twice, as SALES_MAIN and as SALES_AUX_SECOND, so the main
// register has the auxiliary set at hand too. SprzedazPomAction opens just the SALES_AUX pair and
// runs register 2 instead of 1.
int32_t SprzedazAction(int32_t) {
  return ModuleAction({Main, Ewidencje, Magazyn, Konta, [] { return OpenZ5SPRE(0, 0, SALES_MAIN); },
                       [] { return OpenZ5SPRZ(0, 0, SALES_MAIN); }, [] { return OpenZ5KASA(0); },
                       [] { return OpenZ5SPRE(0, 0, SALES_AUX_SECOND); },
                       [] { return OpenZ5SPRZ(0, 0, SALES_AUX_SECOND); }, [] { return OpenZ5SPRO(0, 0, 0); }},
                      [] { return rejestr_sprzedazy(1); });
}

int32_t SprzedazPomAction(int32_t) {
  return ModuleAction({Main, Ewidencje, Magazyn, Konta, [] { return OpenZ5SPRE(0, 0, SALES_AUX); },
                       [] { return OpenZ5SPRZ(0, 0, SALES_AUX); }, [] { return OpenZ5KASA(0); },
                       [] { return OpenZ5SPRO(0, 0, 0); }},
                      [] { return rejestr_sprzedazy(2); });
}

int32_t WydanieAction(int32_t) {
  return ModuleAction({Main, Ewidencje, Magazyn, Konta, [] { return OpenZ5MAWE(0); }, [] { return OpenZ5MAWY(0); }},
                      wydania_magazynowe);
}

int32_t PrzyjecieAction(int32_t) {
  return ModuleAction({Main, Ewidencje, Magazyn, Konta, [] { return OpenZ5MAPE(0); }, [] { return OpenZ5MAPR(0); }},
                      przyjecia_magazynowe);
}

int32_t TowaryAction(int32_t) {
  return ModuleAction({Main, CzytajParametryKF, Ewidencje, Magazyn, Konta, [] { return OpenZ5TOWA(0); }},
                      kartoteka_towarow);
}

int32_t UslugiAction(int32_t) {
  return ModuleAction({Main, Ewidencje, Magazyn, Konta, [] { return OpenZ5USLU(0); }}, kartoteka_uslug);
}

int32_t MagazynOpcjeAction(int32_t) {
  return ModuleAction({Magazyn}, WarehouseOptionsWindow);
}

// DFOpen and DFClose enclose the receipts inside the module itself, so neither is called when a
// loader or table opening has failed.
int32_t ParagonAction(int32_t) {
  return ModuleAction({Main, Ewidencje, CzytajParametryDETAL, Magazyn, Konta, [] { return OpenZ5PARO(0); },
                       [] { return OpenZ5PARE(0); }, [] { return OpenZ5PARA(0); }},
                      [] {
                        DFOpen(1);
                        paragony();
                        DFClose();
                        return 0;
                      });
}

// With no steps only the firm header is required; the empty list leaves the module ready to run.
int32_t DetalOpcjeAction(int32_t) { return ModuleAction({}, DFOpcjeParagonow); }

int32_t DrukarkiOpcjeAction(int32_t) {
  // The checks run left to right and stop at the first that fails, so DFBrakDrukarki is asked only
  // after the options it may depend on have been loaded.
  if (LoadMainOptions() != 0 || LoadEwidencjeOptions() != 0 || CzytajParametryDETAL() != 0 || DFBrakDrukarki())
    return 0;
  // Several printer types share one options window: 2, 6 and 8 to 13 all lead to PosnetOpcje. A
  // type without a case opens nothing and still reaches the clean-up.
  switch (DFPrinterType()) {
    case 2: case 6: case 8: case 9: case 10: case 11: case 12: case 13: PosnetOpcje(); break;
    case 3: TpLineOpcje(); break;
    case 4: OrhmetOpcje(); break;
    case 5: ElzabOpcje(); break;
    case 7: SparkOpcje(); break;
    default: break;
  }
  n4char_routine(MenuKeyRoutine);
  d4close_all(&Env()->engine);
  return 0;
}

int32_t DrukarkiFunkcjeAction(int32_t) {
  if (LoadMainOptions() != 0 || LoadEwidencjeOptions() != 0 || CzytajParametryDETAL() != 0) return 0;
  int result = 0;
  // DFClose pairs only with a successful DFOpen. The choice goes by connection driver, not by
  // printer type as in DrukarkiOpcjeAction, so fewer cases are needed.
  if (DFOpen(0)) {
    switch (DFConnectionDriver()) {
      case 2: result = PosnetFunkcjePomocnicze(); break;
      case 3: result = TpLineFunkcjePomocnicze(); break;
      case 4: result = OrhmetFunkcjePomocnicze(); break;
      case 5: result = ElzabFunkcjePomocnicze(); break;
      case 7: result = SparkFunkcjePomocnicze(); break;
      default: break;
    }
    DFClose();
  }
  n4char_routine(MenuKeyRoutine);
  d4close_all(&Env()->engine);
  return result;
}

int32_t KartotekiAction(int32_t parameter) {
  if (OpenZ5PAWL() != 0) return 0;
  // Returns from the lambda only, so the clean-up after the switch runs whatever happens. For
  // parameter 9, if Z5KHNT does not open, Przelewy is skipped and the already open Z5PLEW is
  // closed below.
  auto run = [](std::initializer_list<Step> openers, Step module) {
    for (Step open : openers)
      if (open() != 0) return;
    module();
  };
  switch (parameter) {
    case 16: run({Ewidencje}, [] { return PrzegladajKase(nullptr, 1, 0); }); break;
    case 4: run({Konta}, kartoteka_kont); break;
    case 5: run({[] { return OpenZ5KHNT(0); }}, kartoteka_kontrahentow); break;
    case 6: run({[] { return OpenZ5OPIS(0); }}, kartoteka_opisow); break;
    case 9: run({[] { return OpenZ5PLEW(0); }, [] { return OpenZ5KHNT(0); }}, Przelewy); break;
    case 13: run({[] { return OpenZ5KRAJ(0); }}, kartoteka_krajow); break;
    case 14: run({[] { return OpenZ5KURS(0); }}, kartoteka_kursow); break;
    default: break;
  }
  n4char_routine(MenuKeyRoutine);
  d4close_all(&Env()->engine);
  return 0;
}

int32_t SerwisAction(int32_t) {
  // Pytanie gives back the key pressed: Esc skips the service run, any other answer starts it.
  if (Pytanie(MSG_ASK_SERVICE) != KEY_ESC) Serwis(WorkingYear(), 1, 1);
  n4char_routine(nullptr);
  return 0;
}
