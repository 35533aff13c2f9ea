#pragma once
// The search window "Exportar ...": filter panel, result list, export and uploads.
#include <QWidget>
#include <cstdint>
#include <exception>
#include <vector>

#include "search_export/result_listing.h"
#include "search_export/result_model.h"
#include "platform/layout_scaling.h"
#include "search_export/search_query.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTimer;
class QToolButton;
class QTreeView;

namespace search_export {

// Window Form6: "Exportar ...": filters, result list, ADIF export, uploads to LdA and eQSL.
class Form6 : public QWidget {
  Q_OBJECT
 public:
  explicit Form6(QWidget* parent = nullptr);

  // Fills the list with the opening's rows (every QSO of the log book, newest first).
  void FillFromOpening(std::vector<SearchResultRow> rows, const QString& statement);
  // The same from the rows' ids of the book `logName`, newest first: the list reads each row as it
  // shows it. `ranks` (the book's date order taken with the ids) spare the searches that follow
  // reading it; `taken` is the file's stamp from before the ids were read.
  void FillFromOpeningIds(std::vector<int64_t> ids, const QString& logName, DateRanks ranks, const FileStamp& taken);
  // Shows the window modal over the main window, centred on the screen.
  void ShowModal();
  // The filters as the panel holds them, for the log book in use.
  SearchFilter CurrentFilter() const;
  // The rows as the list shows them, in its order (what the export and the uploads work on).
  // Rows the list has not shown yet are read now.
  const std::vector<SearchResultRow>& ResultRows() const { return model_->rows(); }
  int ResultCount() const { return model_->count(); }
  ResultListModel* Model() const { return model_; }
  // Re-reads one QSO after the editor saved or deleted it.
  void RefreshSearchRow(int64_t id);

  QGroupBox *Frame1, *Frame2, *Frame3, *Frame4;
  QLabel *Label1, *Label2, *Label3, *Label4, *Label6, *Label7, *Label8, *Label9, *Label10, *Label11, *Label12,
      *Label13;
  QLineEdit *Text1, *Text2, *Text3, *Text4, *Text5, *Text6, *Text7, *Text8;
  QLabel *Image1, *Image2;
  QCheckBox *Check1, *Check2, *Check3, *SOTA, *MYSOTA, *S2S, *POTA, *IOTA, *P2P;
  QRadioButton *Option3, *Option4;
  QTimer* Timer1;
  QToolButton *Command1, *Command3, *Command6, *Command8;  // buttons with a picture
  QPushButton* Command4;
  QPushButton* Command5;  // provinces grid of the results; hidden, not offered
  QTreeView* ListView2;

 public slots:
  void Command3_Click();  // "Buscar"
  void Command4_Click();  // "Borrar Filtros"
  void Command1_Click();  // "Exportar ADIF"
  void Command5_Click();  // provinces grid of every QSO of the log book
  void Command6_Click();  // "Subir a LdA"
  void Command8_Click();  // "Subir a eQSL"
  void ListView2_DblClick();
  void ListView2_ColumnClick(int position);  // 1-based header position
  void Form_KeyDown(int key);
  void Check1_Click();
  void Check2_Click();
  void SOTA_Click();
  void MYSOTA_Click();
  void POTA_Click();
  void IOTA_Click();
  void S2S_Click();
  void P2P_Click();
  void Text1_LostFocus();
  void Text2_LostFocus();
  void Text7_LostFocus();
  void Timer1_Timer();
  void UpdateClearFiltersButton();

 protected:
  void closeEvent(QCloseEvent* event) override;  // Form_QueryUnload
  void changeEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildControls();
  void connectHandlers();
  // Sets the count caption and the buttons that follow it.
  void setCountCaption(const QString& caption);
  void Label6_Change();
  void checkDateBox(QLineEdit* box);
  void showOpening(const QString& statement);
  // Finds the list again when another program changed the file (see ResultListModel::watch).
  void watchList(const ResultListing& listing, const FileStamp& taken);
  void refillList(const ResultListing& listing);
  // A screen smaller than the window's design gets the whole window scaled down to fit.
  void fitToScreen();

  ResultListModel* model_;
  DateRanks ranks_;
  bool searching_ = false;
  bool checkingDate_ = false;
  int sortOrder_ = 0;  // 0 ascending, 1 descending; every header click reverses it
  platform::LayoutArray layout_;  // the design, for a screen that needs it scaled
};

// The main window's "Buscar/Exportar": every QSO of the log book in use into the search window.
void OpenSearchWindow();

// Tells the operator that the log could not be read, and why (the window's one message for it).
void ShowLogReadFailure(const std::exception& e);

// After the QSO editor saved or deleted a QSO opened from the search window.
void RefreshSearchRow(int64_t id);

}  // namespace search_export
