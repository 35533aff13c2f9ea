// The search window's search, row refresh, sorting and editor opening.
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTreeView>

#include "platform/dialogs.h"
#include "platform/form_registry.h"
#include "search_export/cell_text.h"
#include "search_export/search_window.h"
#include "search_export/main_link.h"
#include "store/database.h"

namespace search_export {
namespace {

// RunSearch takes a plain function; the link holds a std::function.
QString provinceThroughLink(const QString& call) {
  const auto& f = MainLink().provinceOf;
  return f ? f(call) : QString();
}

class Guard {
 public:
  explicit Guard(bool& flag) : flag_(flag) { flag_ = true; }
  ~Guard() { flag_ = false; }

 private:
  bool& flag_;
};

}  // namespace

SearchFilter Form6::CurrentFilter() const {
  SearchFilter f;
  const MainWindowLink& link = MainLink();
  f.logName = link.currentLogName ? link.currentLogName() : QString();
  f.myCall = Text3->text();
  f.operatorCall = Text4->text();
  f.station = Text5->text();
  f.mode = Text6->text();
  f.band = Text7->text();
  f.remarks = Text8->text();
  f.pota = POTA->isChecked();
  f.myPota = IOTA->isChecked();
  f.sota = SOTA->isChecked();
  f.mySota = MYSOTA->isChecked();
  f.s2s = S2S->isChecked();
  f.p2p = P2P->isChecked();
  f.satellite = Check1->isChecked();
  f.from = Text1->text();
  f.to = Text2->text();
  f.onlyArgentine = Check2->isChecked();
  f.onlyConfirmed = Option3->isChecked();
  return f;
}

void Form6::Command3_Click() {
  // A second "Buscar" (or Enter) while a search runs is ignored.
  if (searching_) return;
  Guard guard(searching_);
  setCountCaption(QStringLiteral("?"));
  Label13->setText(QStringLiteral("Buscando ..."));
  Label13->show();
  ListView2->hide();
  ResultListing listing;
  listing.opening = false;
  listing.filter = CurrentFilter();
  for (int c = kColId; c <= kColSatelite; ++c) listing.green |= 1u << c;
  SearchOutcome::Status status = SearchOutcome::Ok;
  FileStamp taken;
  try {
    taken = ReadFileStamp(store::Db());
    status = FillResultList(*model_, store::Db(), listing, ranks_, &provinceThroughLink);
  } catch (const std::exception& e) {
    Label13->hide();
    ListView2->show();
    setCountCaption(QString::number(ResultCount()));
    ShowLogReadFailure(e);
    return;
  }
  if (status != SearchOutcome::Ok) {
    // The list stays hidden and empty and the count stays "?" until the next search.
    model_->watch({}, {}, {});
    QLineEdit* box = status == SearchOutcome::BadFrom ? Text1 : Text2;
    platform::MsgBox(box->text() + QStringLiteral("\r\nformato de fecha no válido!"), platform::vbExclamation);
    box->setFocus();
    return;
  }
  watchList(listing, taken);
  Label13->hide();
  setCountCaption(QString::number(ResultCount()));
  Label7->setText(BuildSearchQuery(listing.filter).sql);
  ListView2->show();
}

void Form6::Command4_Click() {
  for (QLineEdit* t : {Text1, Text2, Text3, Text4, Text5, Text6, Text7, Text8}) t->clear();
  for (QCheckBox* c : {Check1, Check2, Check3, SOTA, IOTA, POTA, MYSOTA, S2S, P2P}) c->setChecked(false);
  Command3_Click();
}

void Form6::ListView2_ColumnClick(int position) {
  int key = position - 1;
  if (key == kColId) key = kColBanda;
  sortOrder_ = 1 - sortOrder_;
  try {
    model_->sortByColumn(key, sortOrder_ == 0 ? Qt::AscendingOrder : Qt::DescendingOrder);
  } catch (const std::exception& e) {
    // The list keeps its order, and the next click the direction this one would have taken.
    sortOrder_ = 1 - sortOrder_;
    ShowLogReadFailure(e);
  }
}

void Form6::ListView2_DblClick() {
  // A QSO changed by another program opens as it is now (or not at all when it is gone).
  try {
    model_->refreshIfChanged();
  } catch (const std::exception&) {
  }
  const QModelIndex current = ListView2->currentIndex();
  if (!current.isValid() || current.row() >= ResultCount()) return;  // nothing selected: nothing to open
  const MainWindowLink& link = MainLink();
  try {
    const SearchResultRow row = model_->row(current.row());
    // A QSO deleted meanwhile cannot be opened; its row goes.
    if (link.openInEditor && !link.openInEditor(row)) RefreshSearchRow(row.id);
  } catch (const std::exception& e) {
    ShowLogReadFailure(e);
  }
}

void Form6::RefreshSearchRow(int64_t id) {
  Label13->setText(QStringLiteral("Actualizando ..."));
  Label13->show();
  ListView2->hide();
  Text1->clear();
  Text2->clear();
  const MainWindowLink& link = MainLink();
  const QString logName = link.currentLogName ? link.currentLogName() : QString();
  try {
    const std::optional<SearchResultRow> stored = ReadResultRow(store::Db(), logName, id);
    const int at = model_->findId(id);
    if (at >= 0) {
      // Only a QSO that is gone leaves the list; one stored with empty texts shows them.
      if (!stored) model_->removeRowAt(at);
      else model_->replaceRow(at, *stored);
    }
  } catch (const std::exception& e) {
    ShowLogReadFailure(e);
  }
  Label13->hide();
  ListView2->show();
  setCountCaption(QString::number(ResultCount()));
}

void Form6::refillList(const ResultListing& listing) {
  // The QSO the operator stands on, and the scroll position, stay where they were.
  const QModelIndex current = ListView2->currentIndex();
  const int64_t currentId = current.isValid() && current.row() < ResultCount() ? model_->idAt(current.row()) : -1;
  const int currentColumn = current.isValid() ? current.column() : 0;
  const int scroll = ListView2->verticalScrollBar()->value();
  FileStamp taken;
  try {
    taken = ReadFileStamp(store::Db());
    FillResultList(*model_, store::Db(), listing, ranks_, &provinceThroughLink);
  } catch (const std::exception&) {
    return;  // the list stays as it was; the next read tries again
  }
  watchList(listing, taken);
  setCountCaption(QString::number(ResultCount()));
  if (currentId >= 0) {
    const int at = model_->findId(currentId);
    if (at >= 0) ListView2->setCurrentIndex(model_->index(at, currentColumn));
  }
  ListView2->verticalScrollBar()->setValue(scroll);
}

void RefreshSearchRow(int64_t id) {
  // Only an open search window has rows to refresh.
  Form6& form = platform::SingleForm<Form6>();
  form.RefreshSearchRow(id);
}

}  // namespace search_export
