#pragma once
// The worked-before window: the earlier QSOs with the station typed in the main window.
#include <QDialog>
#include <QGroupBox>
#include <QListWidget>

namespace main_window {

// Window Form17: Earlier QSOs with the station typed in the callsign box.
class Form17 : public QDialog {
  Q_OBJECT
 public:
  explicit Form17(QWidget* parent = nullptr);
  QGroupBox* Frame1;
  QListWidget* List1;
};

}  // namespace main_window
