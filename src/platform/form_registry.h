#pragma once
// One instance per window, created on first use, as the program's windows are reached.
// Tests call ResetAllForms() between cases.
#include <QPointer>
#include <QWidget>
#include <functional>

namespace platform {

void RegisterFormForReset(std::function<void()> deleter);
// Deletes every window made through SingleForm(); the next SingleForm() makes a new one.
void ResetAllForms();

template <class T>
T& SingleForm() {
  static QPointer<T> instance;
  if (!instance) {
    instance = new T();
    instance->setAttribute(Qt::WA_DeleteOnClose, false);
    RegisterFormForReset([] { delete instance.data(); instance = nullptr; });
  }
  return *instance;
}

}  // namespace platform
