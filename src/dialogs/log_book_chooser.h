#pragma once
// The log-book chooser "Abrir Log ..." and the commands that create, choose and delete log books.
#include <QDialog>
#include <vector>

#include "dialogs/log_books.h"

class QListWidget;

namespace dialogs {

// Window Form3: "Abrir Log ...": every log book with its QSO count, to choose the one in use.
class Form3 : public QDialog {
  Q_OBJECT
 public:
  explicit Form3(QWidget* parent = nullptr);
  // One line per log book: "name (n QSOs)"; the name itself rides with the line.
  void fill(const std::vector<LogBookInfo>& books);

  QListWidget* List1;

 public slots:
  // Makes the chosen log book the one in use.
  void List1_DblClick();
};

// "Abrir Log": lists the log books with their QSO counts and shows the chooser modal.
void ShowLogBookChooser();
// "Nuevo Log": asks for a name, creates the empty log book and makes it the one in use.
void NewLogBook();
// "Borrar Log": after the question deletes the log book in use and switches to the first remaining one.
void DeleteLogBookInUse();

}  // namespace dialogs
