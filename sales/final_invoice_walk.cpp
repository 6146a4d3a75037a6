#include "sales/final_invoice_walk.h"

#include <functional>
#include <string>

#include "db/db_lock.h"
#include "sales/final_invoice_lines.h"
#include "ui/end_request.h"
#include "ui/keyboard.h"
#include "ui/record_stamp.h"

namespace final_invoice {

namespace {

// What answers a question of the walk: its key, or STOP_WALK.
using Answer = std::function<int(const LineQuestion&)>;
constexpr int STOP_WALK = -1;

// The record `image` lent to the buffer of `t`, nothing of it to be written.
DbTable* Lent(DbTable* t, const std::string& image) {
  d4changed(t, 0);
  std::memcpy(d4record(t), image.data(), image.size());
  return t;
}

// One source line, current, played on `lines`: merged into the first
// invoice line like it when the operator says so, else a line of its own.
int WalkLine(GatheringStep& step, int choice, size_t s, const Answer& answer, std::vector<std::string>* lines,
             Walk* walk) {
  DbTable* l = Z5SPRE.table;
  DbTable* source = Z5SPRE_2.table;
  LineDecision d{lines->size(), false, false};
  for (size_t i = 0; i < lines->size() && d.into == lines->size(); i++)
    if (SameLine(Lent(l, (*lines)[i]), source)) d.into = i;
  if (d.into < lines->size()) {
    int key = answer({false, s, d.into});
    if (key == STOP_WALK) return WALK_STOPPED;
    // Esc adds a line of its own.
    d.merge = key != KEY_ESC;
  }
  if (d.merge && AsksMore(source, choice)) {
    int key = answer({true, s, d.into});
    if (key == STOP_WALK) return WALK_STOPPED;
    d.more = key != KEY_ESC;
  }
  if (d.merge) {
    MergeLine(step, Lent(l, (*lines)[d.into]), source, choice, d.more);
  } else {
    d.into = lines->size();
    lines->emplace_back();
    NewLineOfSource(step, Lent(l, db_record_image(source)), source, choice);
  }
  if (step.notHeld) return WALK_NOT_HELD;
  (*lines)[d.into] = db_record_image(l);
  walk->decisions.push_back(d);
  return 0;
}

// The step gathering `recZrodla` into `recFaktury` (0: the invoice it
// makes) played without a write, on the images of the invoice's lines,
// the lines table's buffer lending them its fields: each source line
// merged into the first invoice line like it, or appended, as `answer`
// answers its questions. 0 with `walk` filled, WALK_NO_LINES,
// WALK_STOPPED, WALK_NOT_HELD, or -1 when a line could not be read.
int PlayWalk(GatheringStep& step, int choice, long recZrodla, long recFaktury, const Answer& answer, Walk* walk) {
  DbTable* l = Z5SPRE.table;
  DbTable* aux = Z5SPRZ_2.table;
  DbTable* auxLines = Z5SPRE_2.table;
  *walk = Walk{};
  if (d4go(aux, recZrodla) != 0) return -1;
  if (LinesOf(auxLines, f4long(F(aux, "REC")), SeekSalesLinesByRek2, &walk->sourceLines) != 0) return -1;
  if (walk->sourceLines.empty()) return WALK_NO_LINES;
  if (recFaktury > 0 && InvoiceLines(recFaktury, &walk->invoiceLines) != 0) return -1;
  std::vector<std::string> lines;
  for (long record : walk->invoiceLines) {
    if (d4go(l, record) != 0) return -1;
    lines.push_back(db_record_image(l));
  }
  // The lines table's buffer is given back as it was found.
  const std::string kept = db_record_image(l);
  const int changed = d4changed(l, -1);
  int result = 0;
  for (size_t s = 0; result == 0 && s < walk->sourceLines.size(); s++)
    result = d4go(auxLines, walk->sourceLines[s]) == 0 ? WalkLine(step, choice, s, answer, &lines, walk) : -1;
  d4changed(Lent(l, kept), changed);
  return result;
}

}  // namespace

int AskLineQuestions(int choice, long recZrodla, long recFaktury, LineAnswers* asked) {
  asked->clear();
  InvoiceMark none(false);
  GatheringStep played{none};
  Walk walk;
  Answer ask = [asked](const LineQuestion& question) {
    int key = Pytanie(
        Sys(question.more ? "Czy zwiększyć ilość?" : "Znaleziono podobną pozycję. Czy aktualizować ?").c_str());
    // Esc there is the operator's own choice: not the end request's.
    if (EndRequested()) return STOP_WALK;
    asked->emplace_back(question, key);
    return key;
  };
  return PlayWalk(played, choice, recZrodla, recFaktury, ask, &walk) == WALK_STOPPED ? -1 : 0;
}

int WalkAsAsked(GatheringStep& step, int choice, long recZrodla, long recFaktury, const LineAnswers& asked,
                Walk* walk) {
  size_t next = 0;
  Answer answered = [&](const LineQuestion& question) {
    if (next == asked.size() || !(asked[next].first == question)) return STOP_WALK;
    return asked[next++].second;
  };
  int result = PlayWalk(step, choice, recZrodla, recFaktury, answered, walk);
  return result == 0 && next != asked.size() ? WALK_STOPPED : result;
}

int dopisz_pozycje_do_faktury_koncowej(GatheringStep& step, int choice, long recFaktury, const Walk& walk) {
  DbTable* h = Z5SPRZ.table;
  DbTable* l = Z5SPRE.table;
  DbTable* auxLines = Z5SPRE_2.table;
  std::vector<long> records = walk.invoiceLines;
  for (size_t s = 0; s < walk.decisions.size(); s++) {
    const LineDecision& d = walk.decisions[s];
    if (d4go(auxLines, walk.sourceLines[s]) != 0) return -1;
    if (d.merge) {
      if (d4go(l, records[d.into]) != 0) return -1;
      MergeLine(step, l, auxLines, choice, d.more);
      set_pass_inf(0, F(l, "INF"));
      if (d4write(l, records[d.into]) != 0) return -1;
      continue;
    }
    if (d4go(h, recFaktury) != 0 || !AppendByteCopy(l, auxLines)) return -1;
    NewLineOfSource(step, l, auxLines, choice);
    NewLineOfInvoice(l, h);
    set_pass_inf(0, F(l, "INF"));
    if (d4append(l) != 0) return -1;
    records.push_back(d4recno(l));
  }
  return d4flush(l) == 0 ? 0 : -1;
}

}  // namespace final_invoice
