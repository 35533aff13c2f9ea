#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "dialogs/satellite_list_editor.h"
#include "dialogs/satellite_editor_rules.h"
#include "dialogs/satellite_list_file.h"
#include "common/closed_list_sweep.h"
#include "common/enter_sweep.h"
#include "editor_fixture.h"
#include "platform/program_folder.h"
#include "platform/text_file.h"

using namespace dialogs;
using editortest::EditorTest;

namespace {
class SatelliteEditorTest : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    MainLink().loadSatellites = [this] { ++loads; };
    ASSERT_TRUE(WriteDefaultSatellites());
  }
  Form11& Editor() {
    Form11& f = platform::SingleForm<Form11>();
    if (!f.loaded()) f.Form_Load();
    return f;
  }
  QStringList FileLines() { return *platform::ReadTextLines(platform::ProgramFile("satelites.txt")); }
  void DoubleClick(const QString& entry) {
    const auto items = Editor().List1->findItems(entry, Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1) << entry.toStdString();
    Editor().List1->setCurrentItem(items[0]);
    Editor().List1_DblClick();
  }
  int loads = 0;
};
}  // namespace

TEST(SatelliteEditorRules, FrequencyChecks) {
  const QString fmt = "El formato de la frecuencia es:\r\n\r\nMMM.KKK";
  const QString fmt23 = "En 23 cm, el formato de la frecuencia es:\r\n\r\nMMMM.KKK";
  struct Case {
    const char* text;
    const char* band;
    QString error;
  };
  const Case cases[] = {
      {"", "2m", ""},
      {" ", "2m", fmt},
      {"145850", "2m", fmt},
      {"148.999", "2m", ""},
      {"149.000", "2m", "La frecuencia es 149.000\r\nNo es de la banda de 2m!"},
      {"440.000", "70cm", ""},
      {"441.000", "70cm", "La frecuencia es 441.000\r\nNo es de la banda de 70m!"},
      {"1267.5", "23cm", fmt23},
      {"1268.900", "23cm", ""},
      {"1269.000", "23cm",
       QString::fromUtf8("La frecuencia es 1269.000\r\nNo es de la banda de satélites en 23cm!\r\ndebe estar en 1267MHz")},
      {"2400.250", "13cm", ""},  // a band written into the file by hand has nothing of ours to check
      {"10489.55", "3cm", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(SatelliteFrequencyError(c.text, c.band), c.error) << c.text << " " << c.band;
  EXPECT_FALSE(SatelliteAddFrequencyOk("145850", "2m"));
  EXPECT_TRUE(SatelliteAddFrequencyOk("14.5", "2m"));  // the add tests no length for 2 m
  EXPECT_FALSE(SatelliteAddFrequencyOk("1267.50", "23cm"));
  EXPECT_TRUE(SatelliteFieldBreaksLine("A;B"));
  EXPECT_TRUE(SatelliteFieldBreaksLine("A\nB"));
  EXPECT_FALSE(SatelliteFieldBreaksLine("AO-92"));
}

TEST_F(SatelliteEditorTest, ListsTheDefaultFileAsSixFieldEntriesInOrder) {
  const QStringList e = Editor().entries();
  ASSERT_EQ(e.size(), 16);
  EXPECT_EQ(e[0], "AO-7;70cm;2m;SSB;100.4;");
  EXPECT_EQ(e[1], "AO-73;70cm;2m;SSB; ;");
  EXPECT_TRUE(e.contains("LILACSAT-2;2m;70cm;SSB; ;"));
  EXPECT_EQ(Editor().Combo1->currentText(), "2m");
  EXPECT_EQ(Editor().Combo2->currentText(), "70cm");
  EXPECT_EQ(Editor().Combo3->currentText(), "FM");
  EXPECT_TRUE(Editor().Frame3->isHidden());
}

TEST_F(SatelliteEditorTest, AddAppendsOneLineAndRefusesBadEntries) {
  Form11& f = Editor();
  struct Refusal {
    const char* name;
    const char* up;
    const char* down;
    const char* freq;
    const char* tone;
    QString message;
  };
  const Refusal refusals[] = {
      {"  ", "2m", "70cm", "", "", QString::fromUtf8("Falta el nombre del Satélite!")},
      {"ao-7", "2m", "70cm", "", "", QString::fromUtf8("el satélite AO-7 ya está en la lista!")},
      {"NEW", "2m", "2m", "", "", "Banda de Subida igual a la de Bajada ?"},
      {"NEW", "2m", "70cm", "145850", "", "El formato de la frecuencia es:\r\n\r\nMMM.KKK"},
      {"NEW;X", "2m", "70cm", "", "", kSatelliteFieldMessage},
      {"NEW", "2m", "70cm", "", "67.0\n1", kSatelliteFieldMessage},
  };
  for (const Refusal& r : refusals) {
    dialogs.messages.clear();
    f.Text1->setText(r.name);
    f.Combo1->setCurrentText(r.up);
    f.Combo2->setCurrentText(r.down);
    f.Frec_new->setMaxLength(8);
    f.Frec_new->setText(r.freq);
    f.Text4->setText(r.tone);
    f.Command1_Click();
    EXPECT_EQ(dialogs.messageTexts(), QStringList{r.message}) << r.name;
    EXPECT_EQ(FileLines().size(), 16) << r.name;
  }
  EXPECT_EQ(loads, 0);

  dialogs.messages.clear();
  f.Text1->setText("new-1");
  f.Combo1->setCurrentText("2m");
  f.Combo2->setCurrentText("70cm");
  f.Combo3->setCurrentText("SSB");
  f.Frec_new->clear();
  f.Text4->clear();
  f.Command1_Click();
  EXPECT_TRUE(dialogs.messages.empty());
  const QStringList lines = FileLines();
  ASSERT_EQ(lines.size(), 17);
  EXPECT_EQ(lines.first(), "AO-7;70cm;2m;SSB;100.4");  // the other lines stay as written
  EXPECT_EQ(lines.last(), "NEW-1;2m;70cm;SSB; ; ");
  EXPECT_EQ(loads, 1);
  EXPECT_TRUE(f.entries().contains("NEW-1;2m;70cm;SSB; ; "));
  EXPECT_EQ(f.Text1->text(), "");
  EXPECT_EQ(f.Text4->text(), " ");  // the sub-tone and the lists keep their values
}

TEST_F(SatelliteEditorTest, ChangeAndDeleteActOnTheEntryDoubleClickedEvenAfterAnAdd) {
  Form11& f = Editor();
  DoubleClick("SO-50;2m;70cm;FM;67.0;");
  EXPECT_FALSE(f.Frame3->isHidden());
  EXPECT_EQ(f.Text2->text(), "SO-50");
  EXPECT_EQ(f.Combo8->currentText(), "2m");
  EXPECT_EQ(f.Text3->text(), "67.0");
  // An add that sorts before the edited entry shifts every position.
  f.Text1->setText("AA-1");
  f.Command1_Click();
  f.Text2->setText("so-50b");
  f.Text5->setText("145.850");
  f.Command2_Click();
  EXPECT_FALSE(f.isVisible());
  const QStringList lines = FileLines();
  EXPECT_EQ(lines.size(), 17);
  EXPECT_TRUE(lines.contains("SO-50B;2m;70cm;FM;67.0;145.850"));
  EXPECT_FALSE(lines.contains("SO-50;2m;70cm;FM;67.0;"));
  EXPECT_TRUE(lines.contains("AA-1;2m;70cm;FM; ; "));
  EXPECT_TRUE(lines.contains("AO-73;70cm;2m;SSB; ;"));  // rewritten lines have six fields
  EXPECT_EQ(loads, 2);

  DoubleClick("IO-86;2m;70cm;FM;88.5;");
  f.Text1->setText("AB-2");
  f.Command1_Click();
  dialogs.queueMsgAnswer(platform::vbNo);
  f.Command4_Click();
  EXPECT_EQ(dialogs.messages.back().text, QString::fromUtf8("Elimina Satélite IO-86?"));
  EXPECT_EQ(FileLines().size(), 18);
  dialogs.queueMsgAnswer(platform::vbYes);
  f.Command4_Click();
  EXPECT_EQ(FileLines().size(), 17);
  EXPECT_FALSE(FileLines().join("|").contains("IO-86"));
  EXPECT_TRUE(FileLines().contains("AB-2;2m;70cm;FM; ; "));
  EXPECT_TRUE(f.Frame3->isHidden());
}

TEST_F(SatelliteEditorTest, ChangeRefusesSeparatorsAndLeavingABadFrequencyWarns) {
  Form11& f = Editor();
  DoubleClick("AO-92;70cm;2m;FM;67.0;");
  f.Text2->setText("AO;92");
  f.Command2_Click();
  EXPECT_EQ(dialogs.messageTexts(), QStringList{kSatelliteFieldMessage});
  EXPECT_FALSE(FileLines().join("|").contains("AO;92"));

  dialogs.messages.clear();
  f.show();
  f.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
  f.Text5->setFocus();
  f.Text5->setText("441.000");
  f.Text2->setFocus();
  QTRY_COMPARE(dialogs.messages.size(), size_t(1));
  EXPECT_EQ(dialogs.messages[0].text, "La frecuencia es 441.000\r\nNo es de la banda de 70m!");
  EXPECT_EQ(f.focusWidget(), f.Text5);
  // Picking 23 cm allows eight characters.
  f.Combo8->setCurrentText("23cm");
  f.Combo8_Change();
  EXPECT_EQ(f.Text5->maxLength(), 8);
  f.Command3_Click();
  EXPECT_FALSE(f.isVisible());
  EXPECT_TRUE(f.loaded());  // "Cancelar" keeps the window loaded; the close box unloads it
  f.show();
  f.close();
  EXPECT_FALSE(f.loaded());
}

// A hand-written line with bands and a mode the lists do not offer keeps them through "Aceptar".
TEST_F(SatelliteEditorTest, ValuesTheListsDoNotOfferAreShownAndWrittenBack) {
  QStringList lines = FileLines();
  lines << "QO-100;13cm;3cm;CW; ;2400.250";
  ASSERT_TRUE(WriteSatelliteFile(platform::ProgramFile("satelites.txt"), lines));
  Form11& f = Editor();
  f.show();
  f.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
  DoubleClick("QO-100;13cm;3cm;CW; ;2400.250");
  EXPECT_EQ(f.Combo8->currentText(), "13cm");
  EXPECT_EQ(f.Combo7->currentText(), "3cm");
  EXPECT_EQ(f.Combo6->currentText(), "CW");
  EXPECT_EQ(f.Combo8->count(), 4);  // the three offered bands and the stored one
  EXPECT_EQ(f.focusWidget(), f.Text2);  // the double-click leads into the entry being edited
  EXPECT_EQ(f.Text5->maxLength(), 10);   // room to type a frequency of that band again
  // Its frequency has no format of ours to fail: leaving the box says nothing.
  f.Text5->setFocus();
  f.Text2->setFocus();
  QApplication::processEvents();
  EXPECT_TRUE(dialogs.messages.empty());
  f.Command2_Click();
  EXPECT_TRUE(FileLines().contains("QO-100;13cm;3cm;CW; ;2400.250"));
  // The next entry opened offers the three bands again.
  f.show();
  DoubleClick("SO-50;2m;70cm;FM;67.0;");
  EXPECT_EQ(f.Combo8->count(), 3);
  EXPECT_EQ(f.Combo8->currentText(), "2m");
}

// A bad frequency, then a click on "Agregar" (which leaves the box): one message, nothing added.
TEST_F(SatelliteEditorTest, ABadFrequencyAndAClickOnAgregarWarnOnce) {
  Form11& f = Editor();
  f.show();
  f.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
  for (const char* freq : {"145850", "149.000"}) {
    dialogs.messages.clear();
    f.Text1->setText("NEW");
    f.Frec_new->setFocus();
    f.Frec_new->setText(freq);
    QTest::mouseClick(f.Command1, Qt::LeftButton);
    QTRY_COMPARE(dialogs.messages.size(), size_t(1));
    QApplication::processEvents();  // a second report would have been posted by now
    EXPECT_EQ(dialogs.messages.size(), size_t(1)) << freq;
    EXPECT_EQ(FileLines().size(), 16) << freq;
    EXPECT_EQ(f.focusWidget(), f.Frec_new) << freq;
  }
  // The same with the edit panel's "Aceptar": the message, and the file as it was.
  dialogs.messages.clear();
  DoubleClick("SO-50;2m;70cm;FM;67.0;");
  f.Text5->setFocus();
  f.Text5->setText("441.000");
  QTest::mouseClick(f.Command2, Qt::LeftButton);
  QTRY_COMPARE(dialogs.messages.size(), size_t(1));
  EXPECT_TRUE(f.isVisible());
  EXPECT_TRUE(FileLines().contains("SO-50;2m;70cm;FM;67.0"));
}

// Keyboard only: Enter on the selected entry opens it; Enter on every button presses it.
// The band lists of a new or changed satellite change only by a choice in the open list.
TEST_F(SatelliteEditorTest, KeysAndWheelOverAClosedBandListChangeNothing) {
  Form11& f = Editor();
  f.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
  for (QWidget* frame : {static_cast<QWidget*>(f.Frame2), static_cast<QWidget*>(f.Frame3)}) frame->show();
  const testenv::ClosedListSweep sweep = testenv::SweepClosedLists(&f, [&f] {
    return QString::number(f.Frec_new->maxLength()) + " " + QString::number(f.Text5->maxLength());
  });
  EXPECT_GE(sweep.swept.size(), 4) << sweep.swept.join(' ').toStdString();
  EXPECT_TRUE(sweep.failures.isEmpty()) << sweep.failures.join("\n").toStdString();
}

TEST_F(SatelliteEditorTest, EnterOpensTheSelectedEntryAndPressesTheFocusedButton) {
  Form11& f = Editor();
  f.show();
  f.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
  f.List1->setFocus();
  f.List1->setCurrentRow(2);
  QTest::keyClick(f.List1, Qt::Key_Return);
  EXPECT_FALSE(f.Frame3->isHidden());
  EXPECT_EQ(f.Text2->text(), SatelliteListName(f.entries()[2]));
  EXPECT_EQ(f.focusWidget(), f.Text2);

  const testenv::EnterSweep sweep = testenv::SweepEnterKeys(&f);
  EXPECT_EQ(sweep.pressed.size(), 4) << sweep.pressed.join(", ").toStdString();  // Agregar, Aceptar, Cancelar, Eliminar
  EXPECT_TRUE(sweep.notPressed.isEmpty()) << sweep.notPressed.join(", ").toStdString();
  EXPECT_TRUE(sweep.pressedFromBoxes.isEmpty()) << sweep.pressedFromBoxes.join(", ").toStdString();
}
