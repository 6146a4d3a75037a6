// Fixtures of the sales tests: the main register's headers and lines of
// working year 2026 in a firm directory, a register context, and the boxes
// the routines showed (no screen is open, so messages become system boxes).
#pragma once
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>

#include "app/option_sets.h"
#include "db/db_engine.h"
#include "db/db_lock.h"
#include "db/dbf_records.h"
#include "db/dbf_table.h"
#include "env/code_pages.h"
#include "sales/sales_context.h"
#include "tables/catalogue.h"
#include "tables/sales_tables.h"
#include "tests/app/box_recorder.h"
#include "tests/app/screen_shots.h"
#include "tests/sales/sales_seed.h"
#include "tests/support/env_test.h"
#include "tests/support/held_elsewhere.h"
#include "tests/support/lock_wait_signal.h"
#include "tests/support/seeding_documents.h"
#include "tests/ui/ui_fixture.h"

// Assertions around the seeding steps.
inline void SetFields(DbTable* table, Fields fields) {
  const char* missing = AssignFields(table, fields);
  ASSERT_EQ(missing, nullptr) << missing;
}

// Record `n` changed by `change`, read and written under its lock as
// another road of the program would, and let go: a case seeded.
inline void ChangeRecordBy(DbTable* table, long n, const std::function<void()>& change) {
  SeedingDocuments seeding;
  ASSERT_EQ(go_and_lock(table, n), 0);
  change();
  ASSERT_EQ(d4write(table, n), 0);
  ASSERT_EQ(d4unlock(table), 0);
}

// Record `n` given the fields so.
inline void ChangeRecord(DbTable* table, long n, Fields fields) {
  ChangeRecordBy(table, n, [&] { SetFields(table, fields); });
}

// The record just seeded given more fields and written; it stays current,
// and held where it was.
inline void StoreSeeded(DbTable* table, Fields fields) {
  SeedingDocuments seeding;
  SetFields(table, fields);
  ASSERT_EQ(d4write(table, d4recno(table)), 0);
}

// Appends a record of the fields; the table then stands on it.
inline void AppendRecord(DbTable* table, Fields fields) {
  const char* failed = AppendFields(table, fields);
  ASSERT_EQ(failed, nullptr) << failed;
}

inline void AppendSalesDocument(TableHandles& headers, TableHandles& rows, int rec, int kind, const char* prefix,
                                const char* date, Fields header, std::initializer_list<Fields> lines) {
  const char* failed = SeedSalesDocument(headers, rows, rec, kind, prefix, date, header, lines);
  ASSERT_EQ(failed, nullptr) << failed;
}

inline std::string FieldText(DbTable* table, const char* name) {
  DbField* field = d4field(table, name);
  std::string s(f4ptr(field), f4len(field));
  s.erase(s.find_last_not_of(' ') + 1);
  return MazToUtf8Text(s.c_str());
}

// Sets up the firm, the tables and the context; shared by the fixtures with
// and without a screen.
inline void StartSalesTables(Environment* env, const std::string& dir, kontekst_sprzedazy* context) {
  // As a fresh process has them, whatever a test before in this one left.
  salesOptions = SalesOptions{};
  d4init(&env->engine);
  const char* failed = OpenSalesFirm(env, dir, context);
  ASSERT_EQ(failed, nullptr) << failed;
}

// The main register's headers, lines and recipients opened.
inline void OpenMainRegisterWithRecipients() {
  ASSERT_EQ(OpenZ5SPRZ(0, 0, SALES_MAIN), 0);
  ASSERT_EQ(OpenZ5SPRE(0, 0, SALES_MAIN), 0);
  ASSERT_EQ(OpenZ5SPRO(0, 0, SALES_MAIN), 0);
}

inline void StopSalesTables(Environment* env) {
  salesContext = nullptr;
  salesOptions = SalesOptions{};
  env->engine.error_code = 0;
  // What the test left changed in a buffer is written by the close, past its road.
  SeedingDocuments closing;
  d4close_all(&env->engine);
  d4init_undo(&env->engine);
}

// A second workstation: a child process with its own opens of the files
// (so that its locks are its own) takes the headers lock and, once the test
// has found it taken (or after 10 s when the test never asks for it), makes `change` (0 when written) and lets go. Gives the child's id
// once the lock is held, -1 when it could not start.
template <typename F>
pid_t StartSecondWorkstation(Environment* env, F change) {
  return StartHoldingWorkstation(
      [env] {
        d4close_all(&env->engine);
        return OpenZ5SPRZ(0, 0, SALES_MAIN) == 0 && set_lock(Z5SPRZ.table, -1) == 0;
      },
      [&change] { return (change() || d4flush(Z5SPRZ.table) || d4unlock(Z5SPRZ.table)) == 0; });
}

// Another workstation holding record `record` of the main register's
// headers, as its header form does, until Release().
class HeldHeaderRecord : public HeldElsewhere {
 public:
  HeldHeaderRecord(Environment* env, long record)
      : HeldElsewhere(env, [record] { return OpenZ5SPRZ(0, 0, SALES_MAIN) == 0 && d4lock(Z5SPRZ.table, record) == 0; }) {}
};

class SalesTest : public EnvTest {
 protected:
  void SetUp() override {
    EnvTest::SetUp();
    if (HasFatalFailure()) return;
    StartSalesTables(env, dir, &context);
  }
  void TearDown() override {
    StopSalesTables(env);
    EnvTest::TearDown();
  }
  std::string Boxes() { return boxes.Take(); }
  void Header(Fields fields) { AppendRecord(Z5SPRZ.table, fields); }
  void Line(Fields fields) { AppendRecord(Z5SPRE.table, fields); }

  kontekst_sprzedazy context{};
  BoxRecorder boxes;
};

// The same on the headless screen; F9 in a key script takes a screen shot
// into `seen`.
class SalesScreenTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    if (HasFatalFailure()) return;
    StartSalesTables(env, dir, &context);
    if (HasFatalFailure()) return;
    g4set_key_to(KEY_F9, TakeShot);
    seen.clear();
  }
  void TearDown() override {
    g4set_key_to(KEY_F9, nullptr);
    StopSalesTables(env);
    UiTest::TearDown();
  }

  kontekst_sprzedazy context{};
};
