// A stored sales header's life past its save: the totals its save stamps and
// checks, its lines following it, its modification, its deletion with its
// lines and stock, and its move to the other register.
#include "sales/document_header.h"

#include <cmath>
#include <cstring>
#include <iterator>
#include <string>

#include "app/link_numbers.h"
#include "app/option_sets.h"
#include "env/numbers.h"
#include "env/temp_strings.h"
#include "masterdata/stock_update.h"
#include "sales/document_conversions.h"
#include "sales/document_deletion.h"
#include "sales/document_lines.h"
#include "sales/header_change.h"
#include "sales/header_form.h"
#include "sales/header_steps.h"
#include "sales/interrupted_entry.h"
#include "sales/numbering.h"
#include "sales/payments.h"
#include "ui/browse.h"
#include "ui/held_boxes.h"
#include "ui/keyboard.h"
#include "ui/message_box.h"

using namespace header_steps;

namespace {

bool NukEditable(int kind) {
  if (From2024()) return Register() == 2 && (kind == 9 || kind == 10);
  if (kind != 9) return false;
  return Register() == 1 || Def().advanceFlag == 3;
}

int BeginHeaderRemoval(HeaderRemoval how, DocumentDeletion& deletion);

// The deletion the register's browse has under way from its before-delete
// hook to its after-delete or delete-refused one: the hooks take no
// arguments.
DocumentDeletion browseDeletion;

// A final or collective invoice of the main register holds gathered
// documents of the auxiliary one; its AKT is the choice it was made by.
bool IsGatheringInvoice(int akt) { return akt == 1 || akt == 2 || akt == 3; }


}  // namespace

namespace header_steps {

// The linked number typed in the form goes into NUK: for the documents whose
// form offers it, and for every correction (its corrected document, kept in
// the form " Koryguj " gives it). A longer number a correction was made with
// stays while its start is unchanged.
void TakeTypedNuk(int kind) {
  bool correction = kind == 3 || kind == 4;
  if (!NukEditable(kind) && !correction) return;
  std::string typed = Def().nuk;
  if (correction) {
    typed = StoredLinkNumber(Z5SPRZ.table, H("NUK"), typed);
    if (std::strncmp(f4ptr(H("NUK")), typed.c_str(), typed.size()) == 0) return;
  }
  FldCopyString(H("NUK"), typed.c_str());
}

// Deletes the current header through the register's delete rules, `how`
// says; 0 when it went; a take-back that stopped says why with
// DELETION_ENTRIES_LEFT (its settlement or cash entries could not go) or
// DELETION_GIVEN_UP (a wait given up); else non-zero.
int DeleteCurrentHeader(HeaderRemoval how) {
  // What the deletion tells waits for its locks to go.
  BoxesHeld boxes;
  DbTable* t = Z5SPRZ.table;
  long record = d4recno(t);
  if (record <= 0) return -1;
  // The deletion writes its mark over the header as stored; what a form
  // left changed in the buffer is not written.
  d4changed(t, 0);
  int locked = go_and_lock(t, record);
  if (locked != 0) return locked == r4locked ? DELETION_GIVEN_UP : -1;
  DocumentDeletion deletion;
  int answer = BeginHeaderRemoval(how, deletion);
  if (answer != 0) {
    d4unlock(t);
    return answer;
  }
  // Read again under its lock: a seek of the deletion's may have let it go.
  int failed = go_and_lock(t, record) != 0;
  if (!failed) {
    // A deletion cut off, finished here: its header goes saying its notice is due.
    if (how == HeaderRemoval::TAKING_BACK || how == HeaderRemoval::TAKING_BACK_KEEPING_CASH)
      KeepDeletionNoticeDue(SALES_DOCUMENTS);
    d4delete(t);
    failed = d4write(t, record) != 0 || d4flush(t) != 0;
  }
  if (failed)
    TakeBackDocumentDeletion(deletion);
  else
    EndDocumentDeletion(deletion);
  if (d4unlock(t) != 0) failed = 1;
  return failed ? -1 : 0;
}

int SourceType() { return Register() == 1 ? SOURCE_SALES : SOURCE_AUXILIARY_SALES; }

}  // namespace header_steps

const char* podstawa_zwolnienia(int n) { return ExemptionBasis(n); }

// ---- totals

namespace {

// Corrections carry the change of their lines (KRN, KRV), other kinds the net, VAT and gross.
bool CorrectionTotals(int kind) { return kind == 3 || kind == 4 || kind >= 12; }

}  // namespace

const char* za_duza_suma_naglowka(int kind, const double* sums) {
  struct Total {
    const char* field;
    int sum;
    const char* name;
  };
  static const Total plain[] = {{"NET", SUM_NET, "netto dokumentu"},
                                {"VAT", SUM_VAT, "VAT dokumentu"},
                                {"BRU", SUM_GROSS, "brutto dokumentu"}};
  static const Total correction[] = {{"KRN", SUM_CORRECTION_NET, "korekty netto dokumentu"},
                                     {"KRV", SUM_CORRECTION_VAT, "korekty VAT dokumentu"}};
  bool corrected = CorrectionTotals(kind);
  const Total* first = corrected ? correction : plain;
  size_t count = corrected ? std::size(correction) : std::size(plain);
  for (size_t i = 0; i < count; i++)
    if (!FieldHoldsDouble(H(first[i].field), sums[first[i].sum])) return first[i].name;
  return nullptr;
}

void zapisz_sumy_naglowka(int kind) {
  const double* sums = sumyDokumentu.document;
  double amount;
  bool correction = CorrectionTotals(kind);
  if (!correction) {
    f4assign_double(H("NET"), sums[SUM_NET]);
    f4assign_double(H("VAT"), sums[SUM_VAT]);
    f4assign_double(H("BRU"), sums[SUM_GROSS]);
    amount = f4double(H("BRU"));
  } else {
    f4assign_double(H("KRN"), sums[SUM_CORRECTION_NET]);
    f4assign_double(H("KRV"), sums[SUM_CORRECTION_VAT]);
    amount = std::fabs(f4double(H("KRN")) + f4double(H("KRV")));
  }
  // The split-payment limit is in złote: a foreign-currency amount counts
  // at the document's VAT rate.
  double inPln = ROUND(amount * FldKurs(H("KVA")), 2);
  definicja_rejestru_sprzedazy* d = definicjaRejestru;
  if (kind != 5 && d && !d->splitPaymentAnswered && inPln > SPLIT_PAYMENT_LIMIT &&
      Pytanie(Sys("Czy mechanizm podzielonej płatności?")) != KEY_ESC) {
    d->splitPaymentAnswered = true;
    f4assign_long(H("NRM"), 1);
    SetPosition(H("NKV"), NKV_SPLIT_PAYMENT, 'T');
    odswiez_teksty_formularza();
  }
  if (salesContext->exemptRows == 1) {
    std::string basis = FldQStr(H("RE1"), 1);
    if (basis.empty() || basis.compare(0, 4, "brak") == 0) FldCopyString(H("RE1"), ExemptionBasis(1));
  }
  bool from2024 = From2024();
  if (kind == 9 && (from2024 || Register() == 1)) {
    f4assign_double(H("KZA"), amount);
    f4assign_char(H("ZAP"), 'T');
  }
  if (from2024) {
    if (kind == 5) {
      f4assign_double(H("KZA"), amount);
      f4assign_char(H("ZAP"), 'T');
    }
    if (kind != 10 && kind != 11) ustaw_stan_zaplaty();
  } else if (Register() == 2 && kind != 9) {
    ustaw_stan_zaplaty();
  }
}

int przepisz_naglowek_do_pozycji() {
  wyczysc_sumy_dokumentu();
  long header = f4long(H("REC"));
  int rc = SeekSalesLinesByRek(header);
  if (rc < 0) return -1;
  DbTable* lines = Z5SPRE.table;
  int stm = f4int(H("STM"));
  bool freeNumber = Mark("RE4") == 'N';
  for (; rc == 0 && !d4eof(lines) && f4long(L("REK")) == header; rc = d4skip(lines, 1)) {
    for (const char* name : {"TYV", "PRE", "NRV", "POS", "DAW", "DAV", "WAL", "KVA", "KKS"})
      ToFieldCopyField(L(name), H(name));
    if (freeNumber) ToFieldCopyField(L("RE1"), H("OSM"));
    f4assign_long(L("REK"), header);
    // Domestic, bills and the like keep each line's own delivery type.
    if (stm != 1 && stm != 2 && stm != 5 && stm != 6) ToFieldCopyField(L("STM"), H("STM"));
    ToFieldCopyField(L("STV"), H("TTR"));
    f4assign_long(L("RFK"), f4long(H("AKT")));
    if (d4write(lines, d4recno(lines)) != 0 || d4flush(lines) != 0) return -1;
    dodaj_pozycje_do_sum(0);
  }
  return rc < 0 ? -1 : 0;
}

int sprawdz_pozycje_dokumentu(int kind) {
  if (przepisz_naglowek_do_pozycji() != 0) return -1;
  return sprawdz_sumy_dokumentu(kind, 0) == 0 ? 0 : POSITIONS_DIFFER;
}

void TellPositionsDiffer() { MessageWindow(MB_WARNING, MSG_TOTALS_DIFFER, MSG_CHECK_LINES); }

// ---- modifying

bool uzupelnij_znaczniki_naglowka() {
  bool changed = false;
  auto repairMark = [&](const char* name, char keep, char otherwise) {
    if (Mark(name) != keep && Mark(name) != otherwise) {
      f4assign_char(H(name), otherwise);
      changed = true;
    }
  };
  repairMark("ANU", 'N', 'T');
  repairMark("TTR", 'T', 'N');
  repairMark("RE3", 'N', 'T');
  repairMark("STV", 'N', 'T');
  if (FieldIsEmpty(H("KRA"))) {
    f4assign(H("KRA"), "POLSKA");
    changed = true;
  }
  return changed;
}

int przygotuj_modyfikacje() {
  kontekst_sprzedazy& c = Ctx();
  definicja_rejestru_sprzedazy& d = Def();
  d.splitPaymentAnswered = false;
  c.kind = f4int(H("TYV"));
  wybierz_formularz_naglowka(c.kind);
  bool changed = false;
  if (!AnyPositionSet(H("NKV"), MARK_POSITIONS) && salesOptions.list131 >= 1 && salesOptions.list131 < NO_DEFAULT_MARK &&
      Pytanie(Sys("Czy podstawić domyślną procedurę ?")) != KEY_ESC) {
    SetPosition(H("NKV"), salesOptions.list131, 'T');
    changed = true;
  }
  if (f4int(H("SDR")) == 0) {
    f4assign_long(H("SDR"), 1);
    changed = true;
  }
  int akt = f4int(H("AKT"));
  if (Register() == 1 && f4int(H("SDR")) == 3 && akt != 1 && akt != 3) {
    if (c.kind == 1 || c.kind == 7) {
      c.kind = 9;
      f4assign_long(H("TYV"), 9);
      wybierz_formularz_naglowka(9);
    }
    f4assign_long(H("SDR"), 1);
    changed = true;
  }
  if (uzupelnij_znaczniki_naglowka()) changed = true;
  if (f4int(H("NRM")) == 1 && f4ptr(H("NKV"))[NKV_SPLIT_PAYMENT - 1] != 'T') {
    SetPosition(H("NKV"), NKV_SPLIT_PAYMENT, 'T');
    changed = true;
  }
  if (FieldIsEmpty(H("PKA"))) {
    f4assign_char(H("PKA"), d.cashPitShown && czy_dokument_pit_kasowego(0) ? 'T' : 'N');
    changed = true;
  }
  uklad_formularza_modyfikacji(c.kind);
  odswiez_teksty_formularza();
  if (!changed) return 0;
  // The lines carry the repaired kind with the header, so an Esc in the
  // form leaves no header whose lines say otherwise; repairs that could not
  // be written are the form's, stored by its save.
  DbTable* headers = Z5SPRZ.table;
  const std::string repaired(d4record(headers), d4record_width(headers));
  if (WriteHeaderWithLines(c.kind, 0) != 0) std::memcpy(d4record(headers), repaired.data(), repaired.size());
  return 0;
}

int po_modyfikacji_dokumentu() {
  int kind = f4int(H("TYV"));
  TakeTypedNuk(kind);
  // Within a correction's entry the header keeps the entry's mark.
  KeepHeaderEntryMark(H("INF"));
  DbTable* headers = Z5SPRZ.table;
  const std::string typed(d4record(headers), d4record_width(headers));
  // The settlement entry follows the amount, the dates or the buyer the
  // form may have changed, written with them.
  int written = WriteHeaderWithLines(kind, CHANGE_CHECK_TOTALS | CHANGE_SETTLEMENT);
  if (written == CHANGE_TOTALS_DIFFER) return -1;
  if (written != 0) {
    // Kept in the form as typed, to be saved again or left.
    std::memcpy(d4record(headers), typed.data(), typed.size());
    TellDocumentNotSavedYet(written == r4locked);
    return MODIFY_KEPT_IN_FORM;
  }
  if (Register() == 1 && IsGatheringInvoice(f4int(H("AKT")))) aktualizuj_powiazania_zrodel(f4long(H("REC")));
  return synchronizuj_powiazanie_proformy(0) < 0 ? -1 : 0;
}

int po_modyfikacji_ksiegowanie() {
  if (f4long(H("LPO")) > 0) Uwaga(Sys("Nie zapomnij o zaksięgowaniu !"));
  // The save wrote the header with its lines and settlement entry already.
  return 1;
}

// ---- deleting

namespace {

// What the operator's deletion asks about, read from the current header:
// asked with nothing locked, then weighed again under the header's lock.
struct RemovalFigures {
  bool deleted = false;
  int kind = 0, akt = 0, kon = 0, tym = 0;
  bool posted = false;
  long partner = 0;    // ProFormaPartner's answer
  bool cash = false;   // it has cash entries
  bool operator==(const RemovalFigures&) const = default;
};

// The figures of the current header. Its partner is sought first: a move
// of the headers lets go the header's lock, which `locked` takes again
// before the header itself is read. 0, or go_and_lock's refusal.
int WeighRemoval(RemovalFigures& f, bool locked) {
  DbTable* headers = Z5SPRZ.table;
  long record = d4recno(headers);
  f.partner = ProFormaPartner();
  if (locked && !d4lock_test(headers, record)) {
    int relocked = go_and_lock(headers, record);
    if (relocked != 0) return relocked;
  }
  f.deleted = d4deleted(headers) != 0;
  f.kind = f4int(H("TYV"));
  f.akt = f4int(H("AKT"));
  f.kon = f4int(H("KON"));
  f.tym = f4int(H("TYM"));
  f.posted = !FieldIsEmpty(H("DZA"));
  f.cash = CashEntriesGo(SourceType(), WorkingYear(), f4long(H("REC")), 0);
  return 0;
}

// The operator's questions: the header asked of, what they were asked
// about and the answer about its cash entries; `again` when the figures
// changed before the header was locked, to be asked anew.
struct RemovalAsked {
  long record = 0;
  RemovalFigures figures;
  bool cashGo = false;
  bool again = false;
};
RemovalAsked removalAsked;

// The questions and refusals of the figures `f`: false when the operator
// stopped or the document may not go (told).
bool AskRemoval(const RemovalFigures& f, bool* cashGo) {
  if (f.posted) MessageWindow(MB_WARNING, Sys("Dokument został zaksięgowany"), Sys("Skoryguj zapis w księdze"));
  bool main = Register() == 1;
  std::string sure = Sys("Czy na pewno usunąć?");
  std::string collective = Sys("To jest faktura zbiorcza.");
  std::string refused = Sys("Nie można usuwać!");
  if (From2024()) {
    if (main && IsGatheringInvoice(f.akt)) {
      if (MessageWindow(MB_YES_ESC, f.akt == 2 ? TextRef(collective.c_str()) : TextRef(MSG_FINAL_INVOICE),
                        sure.c_str()) == KEY_ESC)
        return false;
    } else if (!main) {
      if (f.kon == 1 && f.kind == 11) {
        MessageWindow(MB_WARNING, MSG_HAS_FINAL_INVOICE, refused.c_str());
        return false;
      }
      if (f.kon == 2 && f.kind == 6) {
        MessageWindow(MB_WARNING, Sys("Faktura pro forma ma fakturę zbiorczą."), refused.c_str());
        return false;
      }
    }
  } else {
    if ((f.kind == 1 || f.kind == 7) && (f.tym == 9 || f.tym == 11 || f.tym == 6)) {
      if (MessageWindow(MB_YES_ESC, f.tym == 6 ? TextRef(collective.c_str()) : TextRef(MSG_FINAL_INVOICE),
                        sure.c_str()) == KEY_ESC)
        return false;
    }
    if (!main && f.tym > 0 && f.kind == 9) {
      MessageWindow(MB_WARNING, MSG_HAS_FINAL_INVOICE, refused.c_str());
      return false;
    }
    if (!main && f.akt == 2 && f.kind == 6) {
      MessageWindow(MB_WARNING, Sys("Faktura pro forma ma fakturę zbiorczą."), refused.c_str());
      return false;
    }
  }
  if (f.partner == -1) return false;
  if (f.partner == PARTNER_MISSING) TellProFormaPartnerMissing();
  *cashGo = f.cash && CashEntriesGo(SourceType(), WorkingYear(), f4long(H("REC")), 1);
  return true;
}

// The header another workstation deleted meanwhile: nothing of it goes here.
void TellDeletedElsewhere(const std::string& number) {
  Uwaga(PrintfQStr(Sys("Dokument %s został usunięty na innym stanowisku."), number.c_str()));
}

// Under the header's lock: the operator's deletion goes on only when the
// header stands as its questions were asked of. 0; 1 it stays: deleted
// meanwhile (told once the lock is let go), changed (asked anew), or its
// lock not taken again (told).
int WeighAskedRemoval() {
  RemovalFigures now;
  int relocked = WeighRemoval(now, true);
  if (relocked != 0) {
    ShowAfterLocks([givenUp = relocked == r4locked] { TellNotDeleted(givenUp); });
    return 1;
  }
  if (now.deleted) {
    ShowAfterLocks([number = NumerNaglowkaQStr()] { TellDeletedElsewhere(number); });
    return 1;
  }
  if (d4recno(Z5SPRZ.table) == removalAsked.record && now == removalAsked.figures) return 0;
  removalAsked.again = true;
  return 1;
}

// A header's lines, stock and entries deleted whole: BeginDocumentDeletion
// with what `how` says, the operator's deletion as its questions were
// answered. 0 the header goes, 1 it stays (told), DELETION_ENTRIES_LEFT,
// or -1.
int BeginHeaderRemoval(HeaderRemoval how, DocumentDeletion& deletion) {
  const bool moving = how == HeaderRemoval::MOVING;
  const bool takingBack = how == HeaderRemoval::TAKING_BACK || how == HeaderRemoval::TAKING_BACK_KEEPING_CASH;
  if (how == HeaderRemoval::ASKED) {
    int weighed = WeighAskedRemoval();
    if (weighed != 0) return weighed;
  }
  int akt = f4int(H("AKT"));
  bool main = Register() == 1;
  DeletionRequest request;
  request.takingBack = takingBack;
  request.moving = moving;
  request.cashKept = moving || (takingBack ? how == HeaderRemoval::TAKING_BACK_KEEPING_CASH : !removalAsked.cashGo);
  request.stockBack = !moving && LinesGiveStockBack(Register(), akt);
  request.freeGathered = !moving && main && IsGatheringInvoice(akt);
  if (!moving) {
    // A partner not found was told when the deletion was asked. Weighed
    // already, it is not sought again: the seek would let the header go.
    long partner = how == HeaderRemoval::ASKED ? removalAsked.figures.partner : ProFormaPartner();
    if (partner == -1) return -1;
    request.freePartner = partner > 0;
  }
  int result = BeginDocumentDeletion(deletion, request);
  switch (result) {
    case 0: return 0;
    case DELETION_KEPT: return 1;
    // A take-back tells its end once, itself.
    case DELETION_ENTRIES_LEFT:
    case DELETION_GIVEN_UP: return result;
    default: return -1;
  }
}

}  // namespace

int pytania_usuniecia_dokumentu() {
  DbTable* headers = Z5SPRZ.table;
  long record = d4recno(headers);
  removalAsked = RemovalAsked{};
  // Read as it stands: another workstation may have changed it since it was listed.
  if (record <= 0 || d4go(headers, record) != 0) return 1;
  removalAsked.record = record;
  WeighRemoval(removalAsked.figures, false);
  if (removalAsked.figures.deleted) {
    TellDeletedElsewhere(NumerNaglowkaQStr());
    return 1;
  }
  return AskRemoval(removalAsked.figures, &removalAsked.cashGo) ? 0 : 1;
}

int przed_usunieciem_dokumentu() { return BeginHeaderRemoval(HeaderRemoval::ASKED, browseDeletion); }

int po_usunieciu_dokumentu() {
  EndDocumentDeletion(browseDeletion);
  return 0;
}

int cofnij_usuniecie_dokumentu() { return TakeBackDocumentDeletion(browseDeletion); }

int FinishDocumentDeletion(bool keepCash) {
  return DeleteCurrentHeader(keepCash ? HeaderRemoval::TAKING_BACK_KEEPING_CASH : HeaderRemoval::TAKING_BACK);
}

int usun_dokument() {
  if (Register() == 2 && SprawdzFaktureKoncowa(f4int(H("TYV")), f4int(H("AKT"))) == 0) return 0;
  // A header changed between the questions and its lock is asked of anew.
  int ask = 1;
  do {
    removalAsked.again = false;
    // What the deletion tells waits for its locks to go.
    BoxesHeld boxes;
    browse_skasuj(ask);
    ask = 0;
  } while (removalAsked.again);
  return 0;
}

int przenies_dokument() {
  int kind = f4int(H("TYV"));
  int akt = f4int(H("AKT"));
  bool main = Register() == 1;
  bool allowed = main ? (kind == 1 || kind == 3 || kind == 7) && akt != 1 && akt != 2 && akt != 3
                      : kind == 9 || kind == 3;
  if (!allowed) {
    Uwaga(Sys("Tego dokumentu nie można przenieść !"));
    return 0;
  }
  std::string how = main ? Sys(kind == 3 ? "jako korekta faktury do paragonu." : "jako faktura do paragonu.")
                         : Sys(kind == 3 ? "jako korekta zwykłej faktury." : "jako zwykła faktura.");
  if (MessageWindow(MB_YES_ESC, Sys("Faktura zostanie przeniesiona"),
                    Sys(main ? "do sprzedaży pomocniczej" : "do sprzedaży głównej"), how.c_str(), " ",
                    Sys("Czy kontynuować ?")) == KEY_ESC)
    return 0;
  if (CopyDocumentToExchange(main ? 1 : 2) != 0) {
    MessageWindow(MB_ERROR, Sys("Przeniesienie zakończone błędnie."));
    return 0;
  }
  int deleted = DeleteCurrentHeader(HeaderRemoval::MOVING);
  browse_call(0, 0);
  if (deleted == 0) Informacja(Sys("Faktura została przeniesiona."));
  return 0;
}

bool LinesGiveStockBack(int rejestr, int akt) {
  if (salesOptions.stockOnEntry != 'T' || (rejestr != 1 && salesOptions.stockRulesForAuxiliary != 'T')) return false;
  return !(akt == 2 && salesOptions.stockRulesForAuxiliary == 'T' && salesOptions.stockOnProForma == 'T');
}

int GiveLineStockBack(int kind) {
  // A line left marked as in a change is proved first.
  const char flag = LineFlagToMoveBy(Z5SPRE.table, "STA");
  if (flag != 'T') return flag == 0 ? -1 : 0;
  std::string code = FldQStr(L("KOT"), 1);
  std::string name = FldQStr(L("NA1"), 1);
  int written = 0;
  const StockHolder holder{Z5SPRE.table, "STA", 'N'};
  int result = aktualizuj_ilosc(code.c_str(), name.c_str(), -ilosc_magazynowa_pozycji(kind), 1, &written, &holder);
  return GaveBack(code.c_str(), result, written) ? 0 : -1;
}

int usun_pozycje_dokumentu(int rejestr) {
  DbTable* lines = Z5SPRE.table;
  long header = f4long(H("REC"));
  int kind = f4int(H("TYV"));
  bool giveBack = LinesGiveStockBack(rejestr, f4int(H("AKT")));
  // What the lines hold is read from their flags, settled first.
  if (giveBack && SettleStockOf(lines) != 0) return -1;
  int result;
  for (;;) {
    int rc = SeekSalesLinesByRek(header);
    if (rc < 0) {
      result = -1;
      break;
    }
    if (rc != 0 || d4eof(lines) || f4long(L("REK")) != header) {
      result = 0;
      break;
    }
    if (giveBack && GiveLineStockBack(kind) != 0) {
      MessageWindow(MB_WARNING, Sys("Nie oddano ilości towaru do magazynu."),
                    Sys("Dokument pozostaje z pozycjami, których nie usunięto."));
      result = 1;
      break;
    }
    d4delete(lines);
    if (d4flush(lines) != 0) {
      result = -1;
      break;
    }
  }
  zamknij_okno_raportu(1);
  return result;
}

