// The import window during a long pairing ("Abrir" of many QSOs with one station in ten minutes,
// all in the log book already): Esc is seen and stops it.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "adif_import/db_helpers.h"
#include "adif_import/import_window.h"
#include "common/test_env.h"
#include "main_window/state.h"
#include "platform/form_registry.h"

using namespace adif_import;
using namespace importtest;
using platform::vbYes;

TEST(ImportWindowPairing, EscDuringALongPairingStopsIt) {
  testenv::TempProgramFolder dir;
  testenv::ScriptedDialogs dialogs;
  main_window::ResetMainState();
  main_window::MainState().CurrentLogName = "Log";
  constexpr int kQsos = 3000;
  QByteArray text = "<PROGRAMID:4>Test<EOH>\n";
  {
    store::Transaction t(store::Db());
    for (int i = 0; i < kQsos; ++i) {
      addQso("Log", "K1AB", "01/01/2024", QString::asprintf("12:0%d", i % 10));
      text += QByteArray("<STATION_CALLSIGN:5>LU9ZZ<CALL:4>K1AB<QSO_DATE:8>20240101<TIME_ON:4>120") +
              QByteArray::number(i % 10) + "<BAND:3>20m<MODE:2>CW<EOR>\n";
    }
    t.commit();
  }
  const QString path = dir.path() + "/one_station.adi";
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(text);
  f.close();

  Form12& form = platform::SingleForm<Form12>();
  form.PrepareForShow();
  form.show();
  // Every reading of the work clock is 60 ms later, so the window looks at its events at every
  // pause. Once every record has been read and checked (the counters add up to the file), the
  // first pause is the one before the pairing and the next ones are its slices: Esc at the second.
  int pausesAfterReading = 0;
  form.WorkClock = [&, readings = qint64(0)]() mutable {
    const bool read = form.Label9->text().toInt() + form.Label10->text().toInt() == kQsos;
    if (read && ++pausesAfterReading == 2)
      QCoreApplication::postEvent(&form, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    return ++readings * 60;
  };
  dialogs.queueMsgAnswer(vbYes);
  dialogs.queueFile(path);
  form.Command1_Click();
  EXPECT_EQ(dialogs.messageTexts(), QStringList{"Cancela el proceso?"});
  EXPECT_EQ(pausesAfterReading, 2);  // no pause after the stop
  EXPECT_EQ(count("Tabla3"), 0);
  EXPECT_FALSE(form.isVisible());
  EXPECT_FALSE(form.ImportBusy);
  EXPECT_EQ(form.List2->count(), 0);

  // Left alone, the same file is paired and staged in full, every QSO a duplicate.
  form.WorkClock = {};
  dialogs.messages.clear();
  dialogs.queueFile(path);
  form.Command1_Click();
  EXPECT_TRUE(dialogs.messageTexts().isEmpty());
  EXPECT_EQ(count("Tabla3"), kQsos);
  EXPECT_EQ(form.Label10->text(), QString::number(kQsos));
  EXPECT_TRUE(form.Command3->isEnabled());
  platform::ResetAllForms();
  main_window::ResetMainState();
  store::CloseDb();
}
