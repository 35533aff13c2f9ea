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
    RegisterFormForReset([] {
      // Hidden while whole: a window deleted while shown hides from its base class's destructor,
      // half destroyed, and the settings dialog crashed there at the program's end (its PTT test
      // held down, the end on a signal).
      if (instance) instance->hide();
      delete instance.data();
      instance = nullptr;
    });
  }
  return *instance;
}

}  // namespace platform
