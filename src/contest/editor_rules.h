#pragma once
// Checks of the contest QSO editor's kHz, date ("yyyymmdd") and time ("hhmm") boxes.
// Each returns the warnings to show, in order (empty: the box passes).
#include <QStringList>

namespace contest {

QStringList EditorFrequencyWarnings(const QString& khz);
QStringList EditorDateWarnings(const QString& yyyymmdd);
QStringList EditorTimeWarnings(const QString& hhmm);
// The band and mode to save, as the lists write them ("40M" gives "40m"); a warning instead when
// the box is empty ("Falta la Banda!") or holds no band or mode of the contest window.
struct EditorChoice {
  QString value;
  QString warning;
};
EditorChoice EditorBand(const QString& typed);
EditorChoice EditorMode(const QString& typed);
// A stored date that is a real calendar date with a year from 1000 on (the save refuses others).
bool IsRealStoredDate(const QString& yyyymmdd);

}  // namespace contest
