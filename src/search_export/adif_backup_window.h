#pragma once
// The backup window "Back Up ...": every log book with its count, and "Hacer ADIF".
#include <QWidget>
#include <cstdint>

#include "search_export/backup.h"

class QGroupBox;
class QKeyEvent;
class QProgressBar;
class QPushButton;
class QTreeWidget;

namespace search_export {

// Window Form15: "Back Up ...": every log book with its count, and the whole-database ADIF backup.
class Form15 : public QWidget {
  Q_OBJECT
 public:
  explicit Form15(QWidget* parent = nullptr);

  // Lists the log books and their counts, enables "Hacer ADIF" and makes the size warning due
  // at the window's next activation.
  void Fill(const std::vector<LogBookCount>& books);
  int64_t Total() const { return total_; }
  int LogBooks() const { return logBooks_; }

  QGroupBox* Frame2;
  QTreeWidget* ListView1;
  QPushButton* Command1;
  QProgressBar* ProgressBar1;

 public slots:
  void Command1_Click();  // "Hacer ADIF"
  void Form_Activate();  // the size warning, once per opening
  void ListView1_ColumnClick(int position);  // 1-based header position

 protected:
  void changeEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;  // Esc closes the window

 private:
  int64_t total_ = 0;
  int logBooks_ = 0;
  int sortColumn_ = 0;
  bool descending_ = false;
  bool warnPending_ = false;  // the size warning is still due for this opening
};

// The main window's "Hacer BackUp" > "ADIF".
void OpenBackupWindow();

}  // namespace search_export
