// The whole-database backup over generated log books: every QSO of every book in the file exactly
// once, read back by the program's own ADIF reader with the values it was written with.
#include <gtest/gtest.h>

#include <QFile>
#include <QRandomGenerator>

#include "adif_import/adif_reader.h"
#include "platform/text_file.h"
#include "search_export/backup.h"
#include "search_export/cell_text.h"
#include "search_export/adif_writer.h"
#include "search_export/log_fixture.h"

using namespace search_export;

namespace {

const QDateTime kNow(QDate(2025, 1, 2), QTime(3, 4, 5), Qt::UTC);

// A stored value: null when `null`.
struct Value {
  QString text;
  bool null = false;
};

// Texts of every kind a column can hold: plain, accented, outside the code page and outside the
// BMP, line breaks, ADIF markers, blanks around, only blanks, empty and null.
std::vector<Value> Texts() {
  return {
      {"LU1AA"},
      {QString::fromUtf8("Ñandú café")},
      {QString::fromUtf8("€ ‰ œ Ÿ")},  // in the code page above 0x7f
      {QString::fromUtf8("Ωμέγα")},    // outside the code page
      {QString::fromUtf8("73 😀 de 🇦🇷")},  // outside the BMP
      {"linea 1\r\nlinea 2\nlinea 3\r"},
      {"<EOR>"},
      {"antes <EOR> despues <EOF>"},
      {"  con blancos  "},
      {"   "},
      {""},
      {"", true},
      {QString::fromUtf8("x\u0081y")},  // a byte the code page leaves undefined
      {QString(300, QLatin1Char('L'))},
  };
}

// Texts that look like whole ADIF fields and records.
std::vector<Value> AdifLikeTexts() {
  return {{"<CALL:5>Q9ZZZ<EOR>\r\n<EOH>"}, {"<COMMENT:2>ok"}, {"<EOR><CALL:3>ABC<QSO_DATE:8>20240101<EOR>"}};
}

// What a text is after the trip through the file: a character of the code page stays, any other
// (a pair of surrogates counts as one) reads back as "?".
QString ThroughCodePage(const QString& text) {
  QByteArray bytes;
  for (char32_t c : text.toUcs4()) {
    const int b = c <= 0xFFFF ? platform::Cp1252Byte(char16_t(c)) : -1;
    bytes.append(b < 0 ? '?' : char(b));
  }
  return platform::DecodeCp1252(bytes);
}

QString Trim(const QString& t) { return TrimBlanks(t); }

// A row of Tabla1 as generated.
struct Row {
  QMap<QString, Value> columns;
  QString get(const QString& name) const { return columns.value(name).text; }
  bool has(const QString& name) const { return !columns.value(name).null && !columns.value(name).text.isEmpty(); }
};

// The fields of the backup line of a row, name and value, in the order they are written.
QList<QPair<QString, QString>> ExpectedFields(const Row& r) {
  QList<QPair<QString, QString>> f;
  const auto add = [&](const char* name, const QString& value) { f.append({name, ThroughCodePage(value)}); };
  add("STATION_CALLSIGN", r.get("MyCall"));
  add("CALL", r.get("Estacion"));
  add("MODE", r.get("Modo"));
  add("BAND", r.get("Banda"));
  add("FREQ", r.get("Frecuencia"));
  const QString date = AdifDate(r.get("Fecha"));
  add("QSO_DATE", date.isEmpty() ? r.get("Fecha") : date);
  add("TIME_ON", HoraCell(r.get("Hora")).remove(QLatin1Char(':')));
  add("RST_SENT", r.get("RSE"));
  add("RST_RCVD", r.get("RSR"));
  if (!Trim(r.get("Nombre_Sat")).isEmpty()) {
    add("PROP_MODE", "SAT");
    add("SAT_NAME", Trim(r.get("Nombre_Sat")));
  }
  const auto notBlank = [&](const char* name, const QString& value) {
    if (!IsBlank(value)) add(name, value);
  };
  notBlank("OPERATOR", r.get("Operador"));
  notBlank("COMMENT", r.get("Obs"));
  notBlank("MY_GRIDSQUARE", r.get("MiGrid"));
  notBlank("SOTA_REF", Trim(r.get("SOTA")));
  notBlank("SIG_INFO", Trim(r.get("POTA")));
  notBlank("MY_SIG_INFO", Trim(r.get("IOTA")));
  notBlank("MY_SOTA_REF", Trim(r.get("MYSOTA")));
  notBlank("GRIDSQUARE", r.get("SuGrid"));
  if (!IsBlank(r.get("LdA"))) {
    const long long state = LeadingNumber(r.get("LdA"));
    if (state == 0) add("QSL_RCVD", "N");
    if (state == 2) add("QSL_RCVD", "Y");
  }
  add("LOG_NAME", r.get("Nombre Log"));
  return f;
}

using Fields = QList<QPair<QString, QString>>;

QString Describe(const Fields& fields) {
  QString s;
  for (const auto& [n, v] : fields) s += n + QLatin1Char('=') + QLatin1Char('[') + v + QLatin1String("] ");
  return s;
}

// Fills Tabla1 with log books of every kind of name, each with its header row and QSOs whose
// columns are drawn from `texts`; returns the backup lines expected, in the order of the rows.
std::vector<Fields> FillBooks(store::Database& db, const std::vector<Value>& texts) {
  // Columns, an index and a trigger another program added: the backup reads around them.
  db.exec("ALTER TABLE Tabla1 ADD COLUMN [OtroPrograma] TEXT");
  db.exec("CREATE INDEX ix_otro ON Tabla1([OtroPrograma])");
  db.exec("CREATE TABLE OtroRegistro(n INTEGER)");
  db.exec("CREATE TRIGGER tr_otro AFTER INSERT ON Tabla1 BEGIN INSERT INTO OtroRegistro VALUES (new.id); END");

  const std::vector<Value> books = {{"Log inicial"},
                                    {"Log de O'Neil"},
                                    {QString::fromUtf8("Añoranza")},
                                    {""},
                                    {"", true},
                                    {QString::fromUtf8("Log 😀 Ω")},
                                    {"<EOR> raro\r\n"},
                                    {"  blancos  "}};
  const QStringList textColumns = {"Banda", "Frecuencia", "RSE",  "RSR",  "Obs",   "Operador", "MiGrid",
                                   "SuGrid", "Nombre_Sat", "SOTA", "IOTA", "POTA", "MYSOTA"};
  const std::vector<Value> dates = {{"15/03/2024"}, {"1/2/2024"}, {"31/12/1999"}, {"no es fecha"}, {""}, {"", true}};
  const std::vector<Value> times = {{"21:30:15"}, {"21:30"}, {"9:05"}, {"??:??"}, {""}, {"", true}};
  const std::vector<Value> ldas = {{"0"}, {"1"}, {"2"}, {" 2 "}, {"abc"}, {""}, {"", true}};

  QRandomGenerator rng(20250102);
  const auto pick = [&](const std::vector<Value>& from) { return from[rng.bounded(int(from.size()))]; };
  std::vector<Row> stored;  // in id order
  for (int round = 0; round < 40; ++round) {
    for (const Value& book : books) {
      Row r;
      r.columns["Nombre Log"] = book;
      if (round > 0) {  // the first round gives each book its header row
        for (const char* key : {"Modo", "MyCall", "Estacion"}) r.columns[key] = pick(texts);
        for (const QString& c : textColumns) r.columns[c] = pick(texts);
        r.columns["Fecha"] = pick(dates);
        r.columns["Hora"] = pick(times);
        r.columns["LdA"] = pick(ldas);
        r.columns["OtroPrograma"] = pick(texts);
      }
      stored.push_back(r);
    }
  }
  store::Transaction t(db);
  for (const Row& r : stored) {
    QStringList names, marks;
    for (auto it = r.columns.begin(); it != r.columns.end(); ++it) {
      names << "[" + it.key() + "]";
      marks << "?";
    }
    store::Statement st = db.prepare("INSERT INTO Tabla1(" + names.join(',') + ") VALUES (" + marks.join(',') + ")");
    int i = 1;
    for (auto it = r.columns.begin(); it != r.columns.end(); ++it, ++i)
      if (it.value().null) st.bindNull(i);
      else st.bind(i, it.value().text);
    st.run();
  }
  t.commit();

  // A QSO is a row with a mode, an own callsign or a station; the rest are header rows.
  std::vector<Fields> expected;
  for (const Row& r : stored)
    if (r.has("Modo") || r.has("MyCall") || r.has("Estacion")) expected.push_back(ExpectedFields(r));
  return expected;
}

// The backup file of the whole database, checked to be complete.
QByteArray BackUp(setest::LogFixture& log, const std::vector<Fields>& expected) {
  int64_t counted = 0;
  for (const LogBookCount& b : CountLogBooks(log.db())) counted += b.count;
  EXPECT_EQ(counted, int64_t(expected.size()));
  const QString path = log.folder.file("respaldo.adi");
  const BackupOutcome outcome = WriteBackupFile(log.db(), path, "2.1.28", kNow);
  EXPECT_TRUE(outcome.ok) << outcome.error.toStdString();
  EXPECT_EQ(outcome.written, int64_t(expected.size()));
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  EXPECT_TRUE(bytes.endsWith("\r\n<EOF>\r\n"));
  return bytes;
}

// The records after the header, each field taken by its declared length and nothing else.
std::vector<Fields> ReadByLengths(const QByteArray& bytes) {
  std::vector<Fields> records;
  Fields current;
  qsizetype at = bytes.indexOf("<EOH>") + 5;
  while (at < bytes.size()) {
    if (bytes[at] == '\r' || bytes[at] == '\n') {
      ++at;
    } else if (bytes.mid(at, 5) == "<EOR>") {
      records.push_back(current);
      current.clear();
      at += 5;
    } else if (bytes.mid(at, 5) == "<EOF>") {
      break;
    } else {
      const qsizetype colon = bytes.indexOf(':', at), close = bytes.indexOf('>', at);
      if (bytes[at] != '<' || colon < 0 || close < colon) {
        ADD_FAILURE() << "no field at byte " << at;
        break;
      }
      const qsizetype length = bytes.mid(colon + 1, close - colon - 1).toLongLong();
      current.append({QString::fromLatin1(bytes.mid(at + 1, colon - at - 1)),
                      platform::DecodeCp1252(bytes.mid(close + 1, length))});
      at = close + 1 + length;
    }
  }
  return records;
}

}  // namespace

// Read back by the program's own ADIF reader.
TEST(BackupSweep, EveryQsoOfEveryBookReadsBackOnceAndUnchanged) {
  setest::LogFixture log;
  const std::vector<Fields> expected = FillBooks(log.db(), Texts());
  ASSERT_GT(expected.size(), 250u);
  const adif_import::AdifDocument doc = adif_import::ReadAdifBytes(BackUp(log, expected));
  EXPECT_TRUE(doc.hasHeader);
  ASSERT_EQ(doc.records.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    const adif_import::AdifRecord& rec = doc.records[i];
    EXPECT_FALSE(rec.mended()) << "record " << i;
    Fields read;
    for (const auto* f = doc.begin(rec); f != doc.end(rec); ++f) read.append({doc.name(*f), doc.value(*f).toString()});
    EXPECT_EQ(Describe(read), Describe(expected[i])) << "record " << i;
  }
}

// Texts that look like ADIF fields and records are written whole, each by its length, so a reader
// that follows the lengths gets every QSO once with its texts.
TEST(BackupSweep, TextsThatLookLikeAdifAreWrittenWholeByTheirLength) {
  setest::LogFixture log;
  std::vector<Value> texts = Texts();
  for (const Value& v : AdifLikeTexts()) texts.push_back(v);
  const std::vector<Fields> expected = FillBooks(log.db(), texts);
  const std::vector<Fields> read = ReadByLengths(BackUp(log, expected));
  ASSERT_EQ(read.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(Describe(read[i]), Describe(expected[i])) << "record " << i;
}
