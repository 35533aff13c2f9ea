#pragma once
// The provinces window "Argentina en LdA": the award grid by province and band, its legend, the
// grid-square lists and the hidden LdA members panel.
#include <QWidget>
#include <memory>
#include <vector>

#include "awards/province_grid.h"

class QGroupBox;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTimer;
class QTreeWidget;

namespace platform {
class WebBrowser;
}
namespace search_export {
struct SearchResultRow;
}

namespace awards {

// Window Form14: "Argentina en LdA": provinces by band, legend, grid-square lists.
class Form14 : public QWidget {
  Q_OBJECT
 public:
  explicit Form14(QWidget* parent = nullptr);
  ~Form14() override;

  // The live grid: names in their colour, the totals row and both grid-square lists.
  void ShowProvinceGrid(const ProvinceAwardGrid& grid);
  // The grid from search results: names in black, no totals row; the square lists are kept.
  void ShowSearchGrid(const ProvinceAwardGrid& grid);
  // Shows the window modal over its owner.
  void ShowModal();

  QProgressBar* ProgressBar1;
  QLabel *Image1, *Image2, *Image3, *Label1, *Label2, *Label3;  // legend
  QGroupBox* Frame1;
  QTreeWidget* ListView2;  // the grid
  QLabel* Image4;          // LdA logo
  QGroupBox *Frame4, *Frame2, *Frame3;
  QListWidget *List1, *List2;  // confirmed and worked grid squares
  QPushButton* Command1;       // "Miembros", not offered
  QGroupBox* Frame5;           // members panel
  QListWidget* List3;
  QPushButton* Command2;
  QTimer* Timer1;  // one-second ticks of the members request's wait
  int WebWaitTicks = 0;

 public slots:
  void ListView2_ColumnClick(int position);  // 1-based header position
  void Image4_DblClick();
  void Command1_Click();
  void Command2_Click();
  void Timer1_Timer();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;  // Esc closes

 private:
  void buildControls();
  void clearGrid();
  void addProvinceRows(const ProvinceAwardGrid& grid, bool coloured);
  void applySort();
  void WebBrowser1_DocumentComplete(const QString& url, bool ok);
  void stopWaiting();

  std::unique_ptr<platform::WebBrowser> WebBrowser1;
  bool waiting_ = false;
  Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
  int sortKey_ = -1;  // -1 until a header is clicked; then every build is sorted the same way
};

// The main window's "Provincias Argentinas": the grid of the log book in use, in Form14, modal.
void ShowProvincesGrid();

// The search window's grid: the grid of the result rows in Form14, modal.
void ShowSearchResultGrid(const std::vector<search_export::SearchResultRow>& rows);

// Where the LdA members request goes, and the LdA web site's home page.
QString LdaMembersUrl();
QString LdaHomeUrl();

}  // namespace awards
