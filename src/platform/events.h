#pragma once
// Yielding to the event loop inside long loops.
namespace platform {
// Runs pending events once.
void DoEvents();
// Runs pending events every `every` calls; for loops over many rows.
class Yielder {
 public:
  explicit Yielder(int every = 256) : every_(every) {}
  void tick() {
    if (++count_ % every_ == 0) DoEvents();
  }
 private:
  int every_;
  long long count_ = 0;
};
}  // namespace platform
