/*
 * Drives a KeyingPort against fake ports that record each opening and each change of line level,
 * so whole sequences can be compared. A port is chosen first; keyDown and keyUp then raise and
 * lower DTR or RTS and report the same state to the lamp callback. The last tests read and write
 * varCW.cfg in a temporary program folder, where the first line names the port and the second
 * selects the line.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "common/test_env.h"
#include "keyer/keying_port.h"
#include "keyer_fakes.h"

namespace keyer {
namespace {
using keyertest::LineEvent;
using keyertest::RecordingPorts;

TEST(KeyingPort, ChoosingAPortNeverRaisesALine) {
  RecordingPorts ports;
  KeyingPort port;
  ASSERT_TRUE(port.choosePort(QStringLiteral("COM5")));
  ASSERT_TRUE(port.choosePort(QStringLiteral("COM3")));
  EXPECT_EQ(ports.log.opens, (QStringList{"COM5", "COM3"}));
  for (const auto& e : ports.log.events) EXPECT_FALSE(e.level) << e.line.toStdString();
  EXPECT_TRUE(port.isOpen());
  EXPECT_TRUE(port.status().isEmpty());
}

TEST(KeyingPort, KeysTheChosenLineAndTheLamp) {
  RecordingPorts ports;
  KeyingPort port;
  std::vector<bool> lamp;
  port.setLamp([&](bool on) { lamp.push_back(on); });
  port.choosePort(QStringLiteral("COM2"));
  // Choosing a port may itself write low levels, so the log is emptied here to leave just what
  // keying does.
  ports.log.events.clear();
  port.keyDown();
  port.keyUp();
  port.setUseDtr(false);
  port.keyDown();
  port.keyUp();
  EXPECT_EQ(ports.log.events, (std::vector<LineEvent>{
                                  {0, "DTR", true}, {0, "DTR", false}, {0, "RTS", true}, {0, "RTS", false}}));
  EXPECT_EQ(lamp, (std::vector<bool>{true, false, true, false}));
}

TEST(KeyingPort, ChangingTheLineWhileDownReleasesTheOldOne) {
  RecordingPorts ports;
  KeyingPort port;
  port.choosePort(QStringLiteral("COM2"));
  ports.log.events.clear();
  port.keyDown();
  // The key is still down here. DTR has to drop before RTS rises, because the later keyUp lowers
  // RTS alone and would leave DTR high.
  port.setUseDtr(false);
  port.keyUp();
  EXPECT_EQ(ports.log.events, (std::vector<LineEvent>{
                                  {0, "DTR", true}, {0, "DTR", false}, {0, "RTS", true}, {0, "RTS", false}}));
}

TEST(KeyingPort, AFailedPortSaysSoAndTheLampStillFollows) {
  RecordingPorts ports;
  ports.log.failing << "COM9";
  KeyingPort port;
  std::vector<bool> lamp;
  port.setLamp([&](bool on) { lamp.push_back(on); });
  EXPECT_FALSE(port.choosePort(QStringLiteral("COM9")));
  EXPECT_FALSE(port.isOpen());
  EXPECT_EQ(port.status(), QStringLiteral("COM9: No existe el dispositivo"));
  // With no port open, keying writes to no line, yet the lamp still receives both changes.
  port.keyDown();
  port.keyUp();
  EXPECT_TRUE(ports.log.events.empty());
  EXPECT_EQ(lamp, (std::vector<bool>{true, false}));
  // "NINGUNO" closes without a complaint.
  EXPECT_TRUE(port.choosePort(kNoKeyerPort));
  EXPECT_TRUE(port.status().isEmpty());
}

TEST(KeyingPort, ClosingWithTheKeyDownReleasesIt) {
  RecordingPorts ports;
  {
    // The inner block destroys the port with the key down while the log lives on, so the levels
    // left by the destructor can be read afterwards.
    KeyingPort port;
    port.choosePort(QStringLiteral("COM1"));
    port.keyDown();
  }
  ASSERT_FALSE(ports.log.events.empty());
  EXPECT_FALSE(ports.log.events.back().level);
  // Each later DTR event overwrites the earlier one, so the value ends as the last level. Starting
  // at false also makes a log without DTR events fail.
  bool dtrDown = false;
  for (const auto& e : ports.log.events)
    if (e.line == "DTR") dtrDown = !e.level;
  EXPECT_TRUE(dtrDown);
}

TEST(CwPortFile, ReadsPortAndLine) {
  testenv::TempProgramFolder folder;
  // No file: no port until the operator chooses one.
  EXPECT_EQ(ReadCwPortSettings().port, QStringLiteral("NINGUNO"));
  EXPECT_TRUE(ReadCwPortSettings().dtr);
  // Once the file exists, DTR needs a second line that is 1 after trimming; 0, 2, an empty line or
  // a missing one gives RTS. With no file at all the default is DTR.
  const std::vector<std::pair<QByteArray, bool>> cases = {
      {"COM3\r\n1\r\n", true}, {"COM3\r\n 1 \r\n", true}, {"COM3\r\n0\r\n", false},
      {"COM3\r\n2\r\n", false}, {"COM3\r\n\r\n", false}, {"COM3\r\n", false}};
  for (const auto& [bytes, dtr] : cases) {
    QFile f(folder.file("varCW.cfg"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    const CwPortSettings s = ReadCwPortSettings();
    EXPECT_EQ(s.port, QStringLiteral("COM3")) << bytes.toStdString();
    EXPECT_EQ(s.dtr, dtr) << bytes.toStdString();
  }
  // An empty first line, or "none" in any case, is no port.
  for (const QByteArray bytes : {QByteArray("\r\n1\r\n"), QByteArray("Ninguno\r\n1\r\n"), QByteArray(" NINGUNO \r\n0\r\n")}) {
    QFile f(folder.file("varCW.cfg"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    EXPECT_EQ(ReadCwPortSettings().port, QStringLiteral("NINGUNO")) << bytes.toStdString();
  }
}

TEST(CwPortFile, WritesTwoLines) {
  testenv::TempProgramFolder folder;
  ASSERT_TRUE(SaveCwPortSettings(QStringLiteral("COM7"), 0));
  QFile f(folder.file("varCW.cfg"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray("COM7\r\n0\r\n"));
  EXPECT_EQ(ReadCwPortSettings().port, QStringLiteral("COM7"));
  EXPECT_FALSE(ReadCwPortSettings().dtr);
}

}  // namespace
}  // namespace keyer
