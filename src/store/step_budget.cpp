#include "store/step_budget.h"

namespace store {
namespace {

StepBudget*& innermost() {
  static StepBudget* b = nullptr;
  return b;
}

}  // namespace

StepBudget::StepBudget(Database& db, int64_t steps) : db_(db.handle()), limit_(steps), outer_(innermost()) {
  innermost() = this;
  sqlite3_progress_handler(db_, kTick, &StepBudget::tick, this);
}

StepBudget::~StepBudget() {
  innermost() = outer_;
  if (outer_ && outer_->db_ == db_) sqlite3_progress_handler(db_, kTick, &StepBudget::tick, outer_);
  else sqlite3_progress_handler(db_, 0, nullptr, nullptr);
}

int StepBudget::tick(void* self) { return static_cast<StepBudget*>(self)->count() ? 1 : 0; }

// Counts one tick here and in the budgets around this one on the same connection; true to stop.
bool StepBudget::count() {
  ++ticks_;
  if (limit_ > 0 && ticks_ * kTick > limit_) exhausted_ = true;
  const bool outerStops = outer_ && outer_->db_ == db_ && outer_->count();
  return exhausted_ || outerStops;
}

}  // namespace store
