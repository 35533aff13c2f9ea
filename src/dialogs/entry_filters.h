#pragma once
// Character filters of the entry boxes (callsigns, grids, dates, times, offsets, frequencies,
// references) and the grid locator rule. The filter applies to whatever the user puts into a box:
// typed with any modifier, pasted (keys, middle click, context menu), dropped or committed by an
// input method; a box's length limit is filled with what passes. Text set by code is not filtered.
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QValidator>
#include <functional>

class QLineEdit;

namespace dialogs {

// Khz: the kHz part of a frequency, digits only (its MHz part is chosen from a list).
// OwnReference: a reference that the settings file keeps, so only characters it can store
// (Windows-1252); a refused character is named in a message.
enum class FilterKind { Callsign, CallsignPattern, Grid, Offset, Date, Time, Frequency, Reference, Khz, OwnReference };

// The character a box receives for a typed one: itself upper-cased, or a null QChar when dropped.
QChar FilterChar(FilterKind kind, QChar typed);
// Every character of a text through FilterChar, dropped ones left out.
QString FilterText(FilterKind kind, const QString& text);
// Every character of a text through `filter`, dropped ones left out. Characters that no key types
// (line breaks, tabs, other control characters) are left out before any filter sees them.
QString FilterEach(const QString& text, const std::function<QChar(QChar)>& filter);
// The message for a character that the settings file cannot store.
QString UnstorableCharacterMessage(const QString& character);

// Grid locator rule, change part: wrong trailing characters removed one at a time, until the last
// character fits its position (a capital letter at 1, 2, 5, 6; a digit at 3, 4 and beyond 6).
QString TrimGridTail(const QString& text);
// Grid locator rule, length part.
bool GridLengthAccepted(const QString& text, const QList<int>& lengths);

// Lengths of the own locator boxes, and of the other station's locator.
inline const QList<int> kOwnGridLengths = {0, 6};
inline const QList<int> kOtherGridLengths = {0, 4, 6};

// The filter of one box. Installed with InstallEntryFilter(); owned by the box.
class EntryFilter : public QValidator {
  Q_OBJECT
 public:
  EntryFilter(QLineEdit* box, FilterKind kind);
  // A box with a rule of its own: `filter` gives the character the box receives, null to drop it.
  EntryFilter(QLineEdit* box, std::function<QChar(QChar)> filter);
  FilterKind kind() const { return kind_; }
  State validate(QString& input, int& pos) const override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QChar filterChar(QChar c) const;
  // The text an event brings into the box (typed, pasted, dropped, committed).
  QString arrivingText(QEvent* event) const;
  bool asUserInput(QObject* target, QEvent* event, const QString& arriving);
  QString filtered(const QString& text) const;
  QLineEdit* box_;
  FilterKind kind_;
  std::function<QChar(QChar)> filter_;
  bool userInput_ = false;
  QString before_;
  QString arriving_;
};

EntryFilter* InstallEntryFilter(QLineEdit* box, FilterKind kind);
// Installs a filter with a rule of its own. Filters installed later on the box see its keys first.
EntryFilter* InstallEntryFilter(QLineEdit* box, std::function<QChar(QChar)> filter);

// The grid locator rule on one box: trims a typed or pasted text (TrimGridTail), upper-cases a text
// set by code without trimming it (a stored "gf05tj" stays whole), and on losing the focus with a
// length not in `lengths` shows "Grilla incorrecta!" and puts the focus back.
class GridRule : public QObject {
  Q_OBJECT
 public:
  GridRule(QLineEdit* box, QList<int> lengths);
  const QList<int>& lengths() const { return lengths_; }
  // The length check as on losing the focus: false after the warning (and the focus put back).
  bool checkLength();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void onEdited();
  void onChanged();
  QPointer<QLineEdit> box_;
  QList<int> lengths_;
  bool warning_ = false;
  int checks_ = 0;  // a check on leaving still to run after another check is not made twice
};

// Installs the grid filter and the grid rule.
GridRule* InstallGridRule(QLineEdit* box, QList<int> lengths);

}  // namespace dialogs
