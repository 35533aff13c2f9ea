#include <gtest/gtest.h>

#include <QFile>

#include "common/test_env.h"
#include "platform/text_file.h"
#include "store/config_file.h"

using store::ConfigFileBytes;
using store::kScrambleKey;
using store::ReadConfigBytes;
using store::ScramblePassword;
using store::Settings;

namespace {
// Text from Windows-1252 bytes.
QString L1(const char* bytes) { return platform::DecodeCp1252(QByteArray(bytes)); }

Settings Sample() {
  Settings s;
  s.estacion = "lu1abc";
  s.operador = "lu9xyz";
  s.diferUtc = "-3";
  s.logenUso = QString::fromUtf8("Concurso Año");
  s.gridLoca = "GF05TJ";
  s.userLda = "yo@example.com";
  s.passLda = "plain'pw";
  s.noBorrar = 1;
  s.pantalla = 1;
  s.mySota = "LU/BA-001";
  s.myPota = "AR-0001";
  s.activac = 1;
  s.hamqUser = "lu1abc";
  s.hamqPass = QString::fromUtf8("año2024");
  s.ldaqWeb = "http://lda.example";
  s.ldaqUser = "LU1ABC";
  s.ldaqPass = "secreto";
  s.eqslUser = "LU1ABC";
  s.eqslPass = QString::fromUtf8("€uro");
  s.arcAudio = QString::fromUtf8("/home/op/Música/cq.wav");
  s.puerto = "COM3";
  s.pinPtt = 1;
  s.tAntes = "100";
  s.tDespues = "200";
  return s;
}
}  // namespace

// Expected values worked out by hand: code = text code + key code, minus 255 above 255.
TEST(Scrambler, MatchesHandComputedCodes) {
  struct Case { QString text; int mode; QString expected; };
  const Case cases[] = {
      {"abc", 0, L1("\xAC\xB4\x9A")},               // 97+75=172, 98+82=180, 99+55=154
      {L1("\xE1"), 0, "-"},                          // á: 225+75=300 -> 45
      {L1("\xB4"), 0, L1("\xFF")},                   // 180+75=255 stays 255
      {L1("\xC1"), 0, "\r"},                         // Á: 193+75=268 -> 13, a line break
      {"-", -1, L1("\xE1")},                         // 45-75=-30 -> 225
      {"aaaaaaaaaa", 0, L1("\xAC\xB3\x98\xB5\xAF\xD2\x93\x97\xC3\xAC")},  // the key repeats
      {"abc", 1, ""},
      {"", 0, ""},
      {"", -1, ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ScramblePassword(c.text, kScrambleKey, c.mode), c.expected) << c.text.toStdString() << " " << c.mode;
}

TEST(Scrambler, UnscramblingReversesEveryCodeBelow255ButNot255) {
  QString all;
  for (int b = 1; b < 255; ++b) all += platform::DecodeCp1252(QByteArray(1, char(b)));
  EXPECT_EQ(ScramblePassword(ScramblePassword(all, kScrambleKey, 0), kScrambleKey, -1), all);
  EXPECT_EQ(ScramblePassword(ScramblePassword(L1("\xFF"), kScrambleKey, 0), kScrambleKey, -1), QString(QChar(0)));
}

TEST(ConfigFile, WritesTwentyFourLinesByteForByte) {
  Settings s;
  s.estacion = "lu1abc";
  s.hamqPass = "abc";
  s.puerto = "NINGUNO";
  s.tAntes = "0";
  s.tDespues = "0";
  const QByteArray expected =
      "Estacion=LU1ABC\r\nOperador=\r\nDiferUTC=-3\r\nLogenUso=\r\nGridLoca=\r\nUserLdA_=\r\nPassLdA_=\r\n"
      "NoBorrar=0\r\nPantalla=0\r\nMySOTA__=\r\nMyPOTA__=\r\nActivac_=0\r\nHAMQuser=\r\n"
      "HAMQpass=\xAC\xB4\x9A\r\nLDAQ_web=\r\nLDAQuser=\r\nLDAQpass=\r\neQSLuser=\r\neQSLpass=\r\nArcAudio=\r\n"
      "Puerto  =NINGUNO\r\nPinPTT  =0\r\nTAntes  =0\r\nTDespues=0\r\n";
  EXPECT_EQ(ConfigFileBytes(s), expected);
}

TEST(ConfigFile, RoundTripGivesBackEveryValue) {
  const Settings s = Sample();
  Settings expected = s;
  expected.estacion = "LU1ABC";  // callsigns are written in capitals
  expected.operador = "LU9XYZ";
  EXPECT_EQ(ReadConfigBytes(ConfigFileBytes(s), Settings{}), expected);
  // Long values are read whole, passwords included.
  Settings big = Sample();
  big.arcAudio = "/" + QString(1500, 'a') + ".wav";
  big.ldaqPass = QString(300, 'x');
  big.mySota = QString(150, 'S');
  const Settings back = ReadConfigBytes(ConfigFileBytes(big), Settings{});
  EXPECT_EQ(back.arcAudio, big.arcAudio);
  EXPECT_EQ(back.ldaqPass, big.ldaqPass);
  EXPECT_EQ(back.mySota, big.mySota);
}

// A value far longer than any setting needs (a 20 MB line) is cut to its first characters, with a
// whole character at the cut, and the operator is told which in Spanish; values up to the limit and
// every other line are read as they are.
TEST(ConfigFile, AnOverLongValueIsCutAndNamed) {
  struct Case {
    const char* key;
    QString value;
    QString (*of)(const Settings&);
    const char* label;
  };
  const QString emoji = QString::fromUtf8("\xF0\x9F\x93\xBB");  // two UTF-16 units
  const Case cases[] = {
      {"LogenUso=", QString(20 * 1024 * 1024, 'L'), [](const Settings& s) { return s.logenUso; }, "Log en uso"},
      {"ArcAudio=", "/" + QString(store::kMaxConfigValueLength + 10, 'a'), [](const Settings& s) { return s.arcAudio; },
       "Archivo de audio"},
      {"LogenUso=", QString(store::kMaxConfigValueLength - 1, 'x') + emoji, [](const Settings& s) { return s.logenUso; },
       "Log en uso"},
      {"LogenUso=", QString(store::kMaxConfigValueLength, 'y'), [](const Settings& s) { return s.logenUso; }, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label ? c.label : "at the limit");
    const QString text = "Estacion=LU1ABC\r\n" + QString::fromLatin1(c.key) + c.value + "\r\nDiferUTC=-5\r\n";
    const QByteArray bytes = c.value.contains(emoji) ? QByteArray("\xEF\xBB\xBF") + text.toUtf8() : platform::EncodeCp1252(text);
    QString note;
    const Settings s = ReadConfigBytes(bytes, Settings{}, &note);
    const QString got = c.of(s);
    EXPECT_LE(got.size(), store::kMaxConfigValueLength);
    EXPECT_TRUE(c.value.startsWith(got));
    EXPECT_FALSE(got.endsWith(QChar(emoji[0])));  // no half character
    EXPECT_GE(got.size(), store::kMaxConfigValueLength - 1);
    EXPECT_EQ(s.estacion, "LU1ABC");
    EXPECT_EQ(s.diferUtc, "-5");
    if (c.label)
      EXPECT_EQ(note, QStringLiteral("En config.ini, el valor de \"%1\" es demasiado largo: se usan sus primeros %2 caracteres.")
                          .arg(QString::fromUtf8(c.label))
                          .arg(store::kMaxConfigValueLength));
    else
      EXPECT_TRUE(note.isEmpty());
  }
}

// An editor may save the file with a UTF-8 byte-order mark, converting the text to UTF-8 or not;
// every key is read either way, the first one ("Estacion=") included.
TEST(ConfigFile, AByteOrderMarkHidesNoKey) {
  Settings expected = Sample();
  expected.estacion = "LU1ABC";
  expected.operador = "LU9XYZ";
  const QByteArray cp1252 = ConfigFileBytes(Sample());
  const QByteArray bom = "\xEF\xBB\xBF";
  EXPECT_EQ(ReadConfigBytes(bom + cp1252, Settings{}), expected);
  EXPECT_EQ(ReadConfigBytes(bom + platform::DecodeCp1252(cp1252).toUtf8(), Settings{}), expected);
}

// Every text value with every kind of character reads back as written: a file in the code page
// while every value fits it, else UTF-8 after a byte-order mark.
TEST(ConfigFile, AnyTextValueReadsBackInTheCodePageOrInUtf8) {
  QString Settings::* const fields[] = {
      &Settings::estacion, &Settings::operador, &Settings::diferUtc, &Settings::logenUso, &Settings::gridLoca,
      &Settings::userLda,  &Settings::passLda,  &Settings::mySota,   &Settings::myPota,   &Settings::hamqUser,
      &Settings::ldaqWeb,  &Settings::ldaqUser, &Settings::eqslUser, &Settings::arcAudio, &Settings::puerto,
      &Settings::tAntes,   &Settings::tDespues};
  const char* const samples[] = {"Log 1", "Año ñandú", "Precio 5€ “así”", "Log Ω", "Журнал", "日誌", "Log 📻",
                                 "\xC2\xA0mitad\xC2\xA0", "tab\there"};
  for (QString Settings::* field : fields) {
    for (const char* sample : samples) {
      Settings s = Sample();
      const QString value = QString::fromUtf8(sample);
      s.*field = value;
      ASSERT_FALSE(store::ConfigSaveProblem(s).has_value()) << sample;
      const QByteArray bytes = ConfigFileBytes(s);
      const Settings back = ReadConfigBytes(bytes, Settings{});
      const bool capitals = field == &Settings::estacion || field == &Settings::operador;
      EXPECT_EQ(back.*field, capitals ? value.toUpper() : value) << sample;
      EXPECT_EQ(back.eqslPass, s.eqslPass) << sample;
      EXPECT_EQ(back.hamqPass, s.hamqPass) << sample;
      EXPECT_EQ(bytes.startsWith("\xEF\xBB\xBF"), !platform::IsCp1252Encodable(back.*field)) << sample;
    }
  }
}

// A file an editor saved in UTF-8 naming the log book "Log Ω" is saved again, and read back alike.
TEST(ConfigFile, AUtf8FileWithALogBookOutsideTheCodePageIsSavedAgain) {
  testenv::TempProgramFolder dir;
  const QString path = dir.file("config.ini");
  const QByteArray edited = QByteArray("\xEF\xBB\xBF") +
                            platform::DecodeCp1252(ConfigFileBytes(Sample())).toUtf8().replace(
                                "LogenUso=", QString::fromUtf8("LogenUso=Log Ω\r\nViejo=").toUtf8());
  const Settings read = ReadConfigBytes(edited, Settings{});
  EXPECT_EQ(read.logenUso, QString::fromUtf8("Log Ω"));
  QString error;
  ASSERT_TRUE(store::SaveConfigFile(path, read, &error)) << error.toStdString();
  const auto again = store::LoadConfigFile(path, Settings{});
  ASSERT_TRUE(again.has_value());
  EXPECT_EQ(*again, read);
}

TEST(ConfigFile, KeysMatchOnlyAtTheStartOfALine) {
  Settings current;
  current.operador = "LU2OP";
  const Settings s = ReadConfigBytes("Estacion=LU1ABC Operador=XX\r\nMySOTA__=xGridLoca=GF05\r\n", current);
  EXPECT_EQ(s.estacion, "LU1ABC Operador=XX");
  EXPECT_EQ(s.operador, "LU2OP");
  EXPECT_EQ(s.mySota, "xGridLoca=GF05");
  EXPECT_EQ(s.gridLoca, "");
}

TEST(ConfigFile, ReadingRulesPerKey) {
  Settings current;
  current.diferUtc = "-5";
  current.activac = 1;
  current.puerto = "COM2";
  current.tAntes = "300";
  current.gridLoca = "FF78AB";
  current.hamqPass = "old";
  current.pantalla = 1;
  current.pinPtt = 1;
  struct Case { const char* file; std::function<void(const Settings&)> check; };
  const Case cases[] = {
      {"PinPTT  =0\r\n", [](const Settings& s) { EXPECT_EQ(s.pinPtt, 0); }},
      {"PinPTT  =1 \r\n", [](const Settings& s) { EXPECT_EQ(s.pinPtt, 0); }},  // only exactly "1" is RTS
      {"PinPTT  =1\r\n", [](const Settings& s) { EXPECT_EQ(s.pinPtt, 1); }},
      {"Activac_=0\r\n", [](const Settings& s) { EXPECT_EQ(s.activac, 1); }},  // never clears
      {"Puerto  =\r\nTAntes  =\r\n", [](const Settings& s) {
         EXPECT_EQ(s.puerto, "COM2");
         EXPECT_EQ(s.tAntes, "300");
       }},
      {"Operador=LU1\r\n", [](const Settings& s) {
         EXPECT_EQ(s.diferUtc, "-5");   // missing key: kept
         EXPECT_EQ(s.gridLoca, "");     // missing grid: emptied
         EXPECT_EQ(s.hamqPass, "");     // missing password with lines: emptied
         EXPECT_EQ(s.pantalla, 1);      // missing Pantalla: kept
       }},
      {"Pantalla=\r\nNoBorrar= 1x\r\n", [](const Settings& s) {
         EXPECT_EQ(s.pantalla, 0);      // empty counts as 0
         EXPECT_EQ(s.noBorrar, 1);      // leading number
       }},
      {"Estacion=A\nEstacion=B\n", [](const Settings& s) { EXPECT_EQ(s.estacion, "B"); }},  // LF only, last wins
  };
  for (const auto& c : cases) c.check(ReadConfigBytes(c.file, current));
}

TEST(ConfigFile, EmptyFileKeepsPasswordsButEmptiesGrid) {
  Settings current = Sample();
  const Settings s = ReadConfigBytes("", current);
  Settings expected = current;
  expected.gridLoca = "";
  EXPECT_EQ(s, expected);
}

TEST(ConfigFile, RefusesPasswordsThatWouldNotReadBack) {
  struct Case { std::function<void(Settings&)> set; QString message; };
  const Case cases[] = {
      {[](Settings& s) { s.eqslPass = L1("\xC1"); },  // scrambles to CR
       QString::fromUtf8("La contraseña de eQSL tiene caracteres que no se pueden guardar en config.ini.\r\n"
                         "Elija otra contraseña.")},
      {[](Settings& s) { s.hamqPass = "x" + L1("\xB8"); },  // 184+82-255 = 11: storable
       QString()},
      {[](Settings& s) { s.hamqPass = "x" + L1("\xB7"); },  // 183+82-255 = 10, a line feed
       QString::fromUtf8("La contraseña de HamQTH tiene caracteres que no se pueden guardar en config.ini.\r\n"
                         "Elija otra contraseña.")},
      {[](Settings& s) { s.ldaqPass = L1("\xFF"); },  // does not come back
       QString::fromUtf8("La contraseña de Log de Argentina tiene caracteres que no se pueden guardar en "
                         "config.ini.\r\nElija otra contraseña.")},
      {[](Settings& s) { s.eqslPass = QString::fromUtf8("Ωmega"); },  // no Windows-1252 byte to scramble
       QString::fromUtf8("La contraseña de eQSL tiene caracteres que no se pueden guardar en config.ini.\r\n"
                         "Elija otra contraseña.")},
      {[](Settings& s) { s.arcAudio = QString::fromUtf8("/música/Ωmega.wav"); },  // written in UTF-8
       QString()},
      {[](Settings& s) { s.operador = QStringLiteral("LU1\nAAA"); },  // would split the line
       QString::fromUtf8("El valor de \"Operador\" tiene caracteres que no se pueden guardar en config.ini.")},
  };
  for (const auto& c : cases) {
    Settings s;
    c.set(s);
    const auto problem = store::ConfigSaveProblem(s);
    if (c.message.isEmpty()) {
      EXPECT_FALSE(problem.has_value());
    } else {
      ASSERT_TRUE(problem.has_value());
      EXPECT_EQ(problem->message, c.message);
    }
  }
}

TEST(ConfigFile, SaveRefusesWithoutTouchingTheFileAndLoadReportsAMissingFile) {
  testenv::TempProgramFolder dir;
  const QString path = dir.file("config.ini");
  ASSERT_TRUE(store::SaveConfigFile(path, Sample()));
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray before = f.readAll();
  f.close();
  EXPECT_EQ(before, ConfigFileBytes(Sample()));

  Settings bad = Sample();
  bad.eqslPass = L1("\xC1");
  QString error;
  EXPECT_FALSE(store::SaveConfigFile(path, bad, &error));
  EXPECT_TRUE(error.contains("eQSL"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), before);
  f.close();

  const auto loaded = store::LoadConfigFile(path, Settings{});
  ASSERT_TRUE(loaded.has_value());
  EXPECT_EQ(loaded->hamqPass, Sample().hamqPass);

  EXPECT_FALSE(store::LoadConfigFile(dir.file("missing.ini"), Settings{}, &error).has_value());
  EXPECT_EQ(error, QString::fromUtf8("No se pudo leer la configuración de ") + dir.file("missing.ini"));
  EXPECT_FALSE(store::SaveConfigFile(dir.file("no/such/dir/config.ini"), Sample(), &error));
  EXPECT_TRUE(error.startsWith(QString::fromUtf8("No se pudo guardar la configuración")));
}

namespace {

// A name of `n` UTF-16 units made of `unit` repeated (cut at a whole character), with `edge`
// around it when given.
QString NameOf(const QString& unit, qsizetype n, const QString& edge) {
  QString s;
  while (s.size() < n) s += unit;
  s.truncate(n);
  return edge + s + edge;
}

}  // namespace

// Every value the save takes reads back the same from the file on the disk, and every value that
// would not is refused before the file is touched: log-book names of every length around what a
// line keeps, of every kind of character, through a real save and load of config.ini.
TEST(ConfigFile, WhatTheSaveTakesReadsBackFromTheDisk) {
  testenv::TempProgramFolder dir;
  const QString path = dir.file("config.ini");
  const QStringList units = {
      "a", QString::fromUtf8("ñ"), QString::fromUtf8("€"), QString::fromUtf8("Ω"), QString::fromUtf8("\xF0\x9F\x93\xBB"),
      QString(QChar(0xD83D)) /* half a character */, QString(QChar(0x81)) /* no letter in the code page */,
      QString(QChar(0)), "\t", " ", "\r", "\n", QString(QChar(0xFEFF)), QString(QChar(0x2028)), "=", "x\r\nLogenUso=y"};
  const QStringList edges = {"", " ", "\t"};
  const int m = store::kMaxConfigValueLength;
  const qsizetype lengths[] = {1, 2, 3, 9, 64, 255, 256, m - 3, m - 2, m - 1, m, m + 1, m + 2, 2 * m, 5 * m};
  int kept = 0, refused = 0;
  for (const QString& unit : units)
    for (qsizetype n : lengths)
      for (const QString& edge : edges) {
        Settings s = Sample();
        s.logenUso = NameOf(unit, n, edge);
        SCOPED_TRACE(testing::Message() << "unit " << unit.toStdString() << " length " << s.logenUso.size());
        QFile::remove(path);
        QString error;
        const auto problem = store::ConfigSaveProblem(s);
        ASSERT_EQ(store::SaveConfigFile(path, s, &error), !problem);
        if (problem) {
          ++refused;
          EXPECT_EQ(problem->field, 3);  // "LogenUso="
          EXPECT_EQ(error, problem->message);
          // Told too long only when it is (a character the file cannot hold is told first).
          if (s.logenUso.size() <= m) EXPECT_FALSE(problem->tooLong);
          if (problem->tooLong) EXPECT_GT(s.logenUso.size(), m);
          EXPECT_FALSE(QFile::exists(path));
          continue;
        }
        ++kept;
        QString readError, note;
        const auto back = store::LoadConfigFile(path, Settings{}, &readError, &note);
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(back->logenUso, s.logenUso);
        EXPECT_TRUE(note.isEmpty());
        Settings expected = Sample();
        expected.logenUso = s.logenUso;
        expected.estacion = expected.estacion.toUpper();
        expected.operador = expected.operador.toUpper();
        EXPECT_EQ(*back, expected);
      }
  EXPECT_GT(kept, 100);
  EXPECT_GT(refused, 100);
}
