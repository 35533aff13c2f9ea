#pragma once
// A bound on the work of SQLite itself, counted in the steps of its virtual machine rather than
// in time: for work on the window's thread that must stay short on any file, whatever indexes
// it holds or lacks.
#include "store/database.h"

namespace store {

// While it lives, the statements of the connection stop (the step that passes the bound fails
// with a DbError) once they ran more than `steps` steps together; 0 or less only counts. It uses
// the connection's progress handler. Budgets nest: the steps run under an inner one count toward
// the outer one as well, which holds again when the inner one ends.
class StepBudget {
 public:
  StepBudget(Database& db, int64_t steps);
  ~StepBudget();
  StepBudget(const StepBudget&) = delete;
  StepBudget& operator=(const StepBudget&) = delete;

  // Steps run so far, counted every kTick steps of a statement (so short of the truth by less
  // than kTick per statement run).
  int64_t used() const { return ticks_ * kTick; }
  // True once a statement was stopped for passing the bound.
  bool exhausted() const { return exhausted_; }

  static constexpr int kTick = 100;

 private:
  static int tick(void* self);
  bool count();

  sqlite3* db_;
  int64_t limit_;
  StepBudget* outer_;
  int64_t ticks_ = 0;
  bool exhausted_ = false;
};

}  // namespace store
