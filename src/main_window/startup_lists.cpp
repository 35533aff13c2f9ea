/*
 * Supplies the fixed mode, MHz and band lists and starts the loading of the satellite list and the
 * prefix table. Each fixed list is built at its first call and returned by reference, so that
 * reference holds until the program ends. The two loaders keep nothing here: they pass the work
 * on, and the satellite one also reports an error to the user.
 */
#include "main_window/startup_lists.h"

#include "dialogs/satellite_list_file.h"
#include "main_window/main_window.h"
#include "platform/dialogs.h"
#include "store/dxcc_table.h"

namespace main_window {

const QStringList& MainModes() {
  static const QStringList m = {QStringLiteral("SSB"),    QStringLiteral("FM"),    QStringLiteral("CW"),
                                QStringLiteral("DG"),     QStringLiteral("DVoice"), QStringLiteral("DV IP"),
                                QStringLiteral("Echo"),   QStringLiteral("Echo IP")};
  return m;
}

const QStringList& MainMhzItems() {
  // Built once by the lambda: 25 listed values plus the ten from 430 to 439 make the 35 items.
  static const QStringList m = [] {
    QStringList l;
    for (int v : {1, 3, 5, 7, 10, 14, 18, 21, 24, 28, 29, 50, 51, 52, 53, 54, 144, 145, 146, 147, 220, 221, 222,
                  223, 224})
      l << QString::number(v);
    for (int v = 430; v <= 439; ++v) l << QString::number(v);
    return l;
  }();
  return m;
}

const QStringList& MainBands() {
  static const QStringList b = {QStringLiteral("160m"), QStringLiteral("80m"), QStringLiteral("60m"),
                                QStringLiteral("40m"),  QStringLiteral("30m"), QStringLiteral("20m"),
                                QStringLiteral("17m"),  QStringLiteral("15m"), QStringLiteral("12m"),
                                QStringLiteral("10m"),  QStringLiteral("6m"),  QStringLiteral("2m"),
                                QStringLiteral("70cm")};
  return b;
}

void LoadSatelliteList() {
  QString error;
  // A message appears when loading fails and gives a reason; a failure without a text passes
  // silently.
  if (!dialogs::LoadSatellites(&MainForm(), &error) && !error.isEmpty())
    platform::MsgBox(error, platform::vbExclamation);
}

void LoadPrefixTable() { store::LoadDxccPrefixTable(); }

}  // namespace main_window
