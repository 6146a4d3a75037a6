// A gathering step's walk over the source's lines: each merged into the
// invoice's line like it or appended, as the operator answers the line
// questions, asked before the step locks and answered again under its
// locks; then the invoice's lines written as the walk decided.
#pragma once
#include <cstddef>
#include <utility>
#include <vector>

#include "sales/final_invoice_step.h"

namespace final_invoice {

// A line question of a step: whether to merge the source's line `source`
// into the similar line `into` of the invoice ("Znaleziono podobną
// pozycję."), or then whether to grow its quantity (`more`); both lines by
// their places in the step's walk.
struct LineQuestion {
  bool more;
  size_t source;
  size_t into;
  bool operator==(const LineQuestion&) const = default;
};

// The questions of a step as the operator was asked them, each with the
// key that answered it.
using LineAnswers = std::vector<std::pair<LineQuestion, int>>;

// What a step does with one line of the source: merges it into the
// invoice's line `into` (its quantity grown or not), or appends it as the
// line `into`, past those the invoice has.
struct LineDecision {
  size_t into;
  bool merge;
  bool more;
};

// A step's walk over the source's lines: their records, the records of
// the invoice's lines before it, and what it does with each source line.
struct Walk {
  std::vector<long> sourceLines;
  std::vector<long> invoiceLines;
  std::vector<LineDecision> decisions;
};

// The walk's ends beside 0 and -1: the source has no lines; a question's
// answer stopped it; a value its field cannot hold (noted in the step).
constexpr int WALK_NO_LINES = 1, WALK_STOPPED = 2, WALK_NOT_HELD = 3;

// The line questions of the step gathering `recZrodla` into `recFaktury`
// (0: the invoice it makes), asked with nothing locked; `asked` receives
// them with their answers. 0, or -1 when an end request answered one: the
// step is not taken.
int AskLineQuestions(int choice, long recZrodla, long recFaktury, LineAnswers* asked);
// Under the step's locks: the walk played again as the tables stand now,
// each question answered as the operator answered it. 0 when it meets the
// very questions `asked` (the answers apply, the walk in `walk`); else as
// PlayWalk, WALK_STOPPED when the questions are no longer those asked.
int WalkAsAsked(GatheringStep& step, int choice, long recZrodla, long recFaktury, const LineAnswers& asked,
                Walk* walk);
// Writes the lines of the invoice `recFaktury` (record number) as the walk
// decided: each source line merged into its invoice line, or appended. 0 or -1.
int dopisz_pozycje_do_faktury_koncowej(GatheringStep& step, int choice, long recFaktury, const Walk& walk);

}  // namespace final_invoice
