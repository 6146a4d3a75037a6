// A goods line's deletion, in its document's lines window or in a
// register: what the line holds given back before its record is written
// deleted, the give-back's entry kept in the goods' journal until the line
// stands deleted, and the stock taken back under that entry when the
// deletion is refused.
#pragma once
#include <functional>
#include <memory>
#include <string>

struct DbTable;
class LineStockChange;

class LineDeletion {
 public:
  // A move of the stock of the line being deleted: given back (`back`, the
  // line then holding nothing) or taken again (the line written as
  // `image`), as a step of `change`. aktualizuj_ilosc's result, *written as
  // there.
  using Move = std::function<int(bool back, LineStockChange* change, const std::string* image, int* written)>;

  LineDeletion();
  ~LineDeletion();
  LineDeletion(LineDeletion&&) noexcept;
  LineDeletion& operator=(LineDeletion&&) noexcept;

  // Before the record's delete: the current line of `lines` settled
  // (SettleStockOf with its record) and, when its flag `flag` says it holds
  // its stock and `moves` (when given) agrees, its stock given back by
  // `move`, the entry kept. 0: the delete may go on; 1: the line stays (the
  // settling or the stock update told why).
  int GiveBack(DbTable* lines, const char* flag, const Move& move, const std::function<bool()>& moves = {});
  // After the record's delete, the line `record` of `lines` read as stored:
  // written deleted, the give-back's entry goes (true); standing, whatever
  // the delete's write answered, the deletion is refused (TakeBack), and
  // false.
  bool Ended(DbTable* lines, long record, const Move& move);
  // The delete refused: the line, the current record of its table as
  // stored, given back its record from before the give-back with its stock
  // taken again under the give-back's entry. aktualizuj_ilosc's result; 0
  // when nothing was given back.
  int TakeBack(const Move& move);

 private:
  // The deletion ended with its line standing: a give-back whose take-back
  // never reached the journal keeps its entry there for the settling,
  // which tells the line left holding nothing.
  void Leave();
  std::unique_ptr<LineStockChange> change;
  // The line as stored before its stock was given back; empty when nothing was.
  std::string storedBefore;
};
