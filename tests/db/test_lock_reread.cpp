// A record another workstation held while this one waited for its lock:
// what the holder wrote is the record this one goes on from.
#include "tests/db/db_test_support.h"
#include "tests/support/lock_wait_signal.h"

namespace {

class LockRereadTest : public DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    if (HasFatalFailure()) return;
    DbfFieldDef fields[] = {{"KOD", 'C', 8, 0}, {"ILO", 'N', 10, 0}, {nullptr, 0, 0, 0}};
    goods = d4create(engine, "GOODS", fields, nullptr);
    ASSERT_NE(goods, nullptr);
    ASSERT_EQ(d4append_start(goods, 0), 0);
    d4blank(goods);
    f4assign(d4field(goods, "KOD"), "G1");
    f4assign_long(d4field(goods, "ILO"), 10);
    ASSERT_EQ(d4append(goods), 0);
    ASSERT_EQ(d4unlock(goods), 0);
    engine->lock_tries = -1;
  }
  // A second workstation with its own open of the table locks record 1 and,
  // once this one has found the lock taken, stores `stock` there and lets go.
  pid_t HoldAndStore(long stock) {
    DbTable* own = nullptr;
    return StartHoldingWorkstation([&] { return (own = d4open(engine, "GOODS")) != nullptr && d4lock(own, 1) == 0; },
                                   [&] {
                                     if (d4go(own, 1) != 0) return false;
                                     f4assign_long(d4field(own, "ILO"), stock);
                                     return d4flush(own) == 0 && d4unlock(own) == 0;
                                   });
  }
  long Stored() {
    DbTable* reader = d4open(engine, "GOODS");
    long value = reader && d4go(reader, 1) == 0 ? f4long(d4field(reader, "ILO")) : -1;
    if (reader) d4close(reader);
    return value;
  }
  DbTable* goods = nullptr;
};

// Stock 10: the other workstation sells 2 (stores 8) while this one waits to
// sell 3; the sale goes on from 8 and stores 5, not 7.
TEST_F(LockRereadTest, GoAndLockGoesOnFromWhatTheHolderWrote) {
  ASSERT_EQ(d4go(goods, 1), 0);
  ASSERT_EQ(f4long(d4field(goods, "ILO")), 10);
  pid_t other = HoldAndStore(8);
  ASSERT_GT(other, 0);
  ASSERT_EQ(go_and_lock(goods, 1), 0);
  EXPECT_EQ(f4long(d4field(goods, "ILO")), 8);
  f4assign_long(d4field(goods, "ILO"), f4long(d4field(goods, "ILO")) - 3);
  ASSERT_EQ(write_and_unlock(goods), 0);
  EXPECT_TRUE(HoldingWorkstationDone(other));
  EXPECT_EQ(Stored(), 5);
}

}  // namespace
