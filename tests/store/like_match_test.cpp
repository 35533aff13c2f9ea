#include <gtest/gtest.h>

#include <QStringList>

#include "common/test_env.h"
#include "store/database.h"
#include "store/like_match.h"

using namespace store;

namespace {

// Patterns as typed ("*", "?"), turned into LIKE patterns as the search does.
bool Matches(const QString& typed, const QString& value) {
  const LikeMatcher m(LikePattern(typed), U'\\');
  const QByteArray utf8 = value.toUtf8();
  const bool viaText = m.matches(value);
  EXPECT_EQ(m.matches(utf8.constData(), size_t(utf8.size())), viaText) << typed.toStdString();
  return viaText;
}

TEST(LikeMatch, Cases) {
  struct Case {
    const char* typed;
    const char* value;
    bool match;
  };
  const Case cases[] = {
      {"LU1*", "LU1ABC", true},      {"LU1*", "lu1abc", true},      {"LU1*", "LU2ABC", false},
      {"LU1*", "XLU1ABC", false},    {"LU?ABC", "LU1ABC", true},    {"LU?ABC", "LUABC", false},
      {"*ABC", "LU1ABC", true},      {"*ABC", "LU1ABCD", false},    {"*", "", true},
      {"?", "", false},              {"?", "ñ", true},              {"?", "😀", true},
      {"*AÑO*", "Feliz año nuevo", true}, {"*año*", "FELIZ AÑO", true}, {"*ÁRBOL", "árbol", true},
      {"*ARBOL", "árbol", false},    {"STRASSE", "Straße", true},   {"STRAßE", "STRASSE", true},
      {"*ß*", "GROSS", true},        {"*SS*", "groß", true},        {"*ẞ*", "groß", true},
      {"A*B*C", "AxxBxxC", true},    {"A*B*C", "AxxCxxB", false},   {"*A?A*", "xAyAz", true},
      {"100%", "100%", true},        {"100%", "1000", false},       {"a_b", "axb", false},
      {"c:\\dir", "C:\\DIR", true},  {"**X", "abcX", true},         {"A*", "", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Matches(QString::fromUtf8(c.typed), QString::fromUtf8(c.value)), c.match)
        << c.typed << " / " << c.value;
}

// A pattern of many runs against a long value ends, with the right answer, in the database too.
TEST(LikeMatch, PathologicalPatternsFinish) {
  const QString value = QString(100, u'A');
  EXPECT_FALSE(Matches("A*A*A*A*A*A*X", value));
  EXPECT_FALSE(Matches("*A*A*A*A*A*A*A*A*A*A*A*A*X*", value));
  EXPECT_TRUE(Matches("A*A*A*A*A*A*A", value));
  EXPECT_TRUE(Matches("*A?A*A*A*A*A*A*A*A*A", value));

  testenv::TempProgramFolder folder;
  Db().exec("INSERT INTO Tabla1(Modo,Obs) VALUES('CW','" + value + "'),('CW','" + value + "X')");
  Statement st = Db().prepare("SELECT count(*) FROM Tabla1 WHERE Obs LIKE ? ESCAPE '\\'");
  st.bind(1, LikePattern("A*A*A*A*A*A*X"));
  ASSERT_TRUE(st.step());
  EXPECT_EQ(st.integer(0), 1);
  st.reset();
  CloseDb();
}

// The pattern and the value fold through one function: a letter whose capital has another
// length is found as stored and in capitals.
TEST(LikeMatch, FoldingIsOneFunction) {
  EXPECT_EQ(FoldForMatch(u"Straße"), FoldForMatch(u"STRASSE"));
  EXPECT_EQ(FoldForMatch(u"ẞ"), FoldForMatch(u"ss"));
  EXPECT_EQ(FoldForMatch(u"AÑO"), FoldForMatch(u"año"));
  EXPECT_EQ(FoldForMatch(u"LU1ABC"), QString("lu1abc"));
}

// "?" is one character of the stored text, whatever its folded form: swept over every character
// whose folding changes its length, as stored and as the search upper-cases it.
TEST(LikeMatch, OneWildcardIsOneStoredCharacterWhateverItFoldsTo) {
  EXPECT_TRUE(Matches("STRA?E", "Straße"));
  EXPECT_FALSE(Matches("STRA??E", "Straße"));
  EXPECT_TRUE(Matches("STRA??E", "STRASSE"));
  EXPECT_FALSE(Matches("STRAS?E", "Straße"));  // "S" took half of "ß"; "?" takes whole characters
  EXPECT_TRUE(Matches("STRAS*", "Straße"));
  int swept = 0;
  for (char32_t c = 0x80; c <= 0x10FFFF; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    const char16_t pair[2] = {QChar::highSurrogate(c), QChar::lowSurrogate(c)};
    const QString ch = QChar::requiresSurrogates(c) ? QString(reinterpret_cast<const QChar*>(pair), 2) : QString(QChar(char16_t(c)));
    if (FoldForMatch(ch).toUcs4().size() == 1) continue;
    ++swept;
    const QString value = "x" + ch + "y";
    const std::string at = QString::number(uint(c), 16).toStdString();
    EXPECT_TRUE(Matches("X?Y", value)) << at;
    EXPECT_TRUE(Matches("?", ch)) << at;
    EXPECT_FALSE(Matches("X??Y", value)) << at;
    EXPECT_FALSE(Matches("??", ch)) << at;
    EXPECT_TRUE(Matches("*?Y", value)) << at;
    EXPECT_TRUE(Matches("X*", value)) << at;
    EXPECT_TRUE(Matches(value.toUpper(), value)) << at;  // the stored text typed in capitals
    EXPECT_TRUE(Matches("?" + ch.toUpper() + "?", value)) << at;
  }
  EXPECT_GT(swept, 50);  // the sweep met the characters it is about

  // In the database, through the search's own pattern.
  testenv::TempProgramFolder folder;
  Db().exec("INSERT INTO Tabla1(Modo,Obs) VALUES('CW','Straße'),('CW','STRASSE'),('CW','ﬁx')");
  Statement st = Db().prepare("SELECT group_concat(Obs) FROM Tabla1 WHERE Obs LIKE ? ESCAPE '\\'");
  for (const auto& [typed, found] : {std::pair{"STRA?E", "Straße"}, {"STRA??E", "STRASSE"}, {"?X", "ﬁx"}}) {
    st.reset();
    st.bind(1, LikePattern(typed));
    ASSERT_TRUE(st.step());
    EXPECT_EQ(st.text(0), QString(found)) << typed;
  }
  st.reset();
  CloseDb();
}

// The narrowing leaves out ASCII starts only where no non-ASCII letter can fold into them.
TEST(LikeMatch, AsciiReachedByFoldingIsComplete) {
  QString reached;
  for (char32_t c = 0x80; c <= 0x10FFFF; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    const QString f = FoldForMatch(QString::fromUcs4(&c, 1));
    if (!f.isEmpty() && f[0].unicode() < 0x80 && !reached.contains(f[0])) reached += f[0];
  }
  for (QChar c : reached) EXPECT_TRUE(AsciiReachedByFolding().contains(c)) << char(c.unicode());
}

// A pattern with a fixed start finds through its ranges exactly what the full scan finds,
// lower-case, accented and folded values included, also in a file whose columns were made without
// a case-blind collation.
TEST(LikeMatch, NarrowingFindsWhatTheFullScanFinds) {
  testenv::TempProgramFolder folder;
  Db().exec("CREATE TABLE Viejo([id] INTEGER PRIMARY KEY, [Modo] TEXT, [Estacion] TEXT, [Nombre Log] TEXT);"
            "CREATE INDEX ix_viejo ON Viejo([Nombre Log], [Estacion])");
  const QStringList values = {
      "LU1ABC", "lu1abd", "Lu1XyZ", "LU2AAA", "LU", "LU1", "ÑU1AAA", "ñu1bbb", "SSB", "ßb", "Straße", "STRASSE",
      "strasse", "straẞe", "K1ABC", "\u212A1ABC", "k1abc", "ſun", "SUN", "ﬁre", "FIRE", "W1AW", "ẘ1AW", "ıa", "IA",
      "AA1A", "aa1a", "L%1", "L_1", "l\\1", "Lü1", "~X", "{X", "@X", "`X", "",
  };
  for (const char* table : {"Tabla1", "Viejo"}) {
    for (const QString& v : values) {
      Statement ins = Db().prepare(QStringLiteral("INSERT INTO %1(Modo,Estacion,[Nombre Log]) VALUES('CW',?,'L')").arg(table));
      ins.bind(1, v).run();
    }
  }
  const QStringList patterns = {"LU1*", "lu1*", "LU*", "LU1", "Ñ*", "SS*", "STRASS*", "STRAßE", "K1*", "SU*",
                                "FI*", "W1*", "I*", "AA1?", "L\\%*", "L%1", "L_1", "L\\1", "LÜ*", "~*", "{*",
                                "@*", "`*", "Z*", "*", "?U1*"};
  for (const char* table : {"Tabla1", "Viejo"}) {
    for (const QString& typed : patterns) {
      const QString pattern = LikePattern(typed.toUpper());
      const auto ids = [&](const NarrowingSql& narrowing) {
        Statement st = Db().prepare(QStringLiteral("SELECT id FROM %1 WHERE [Nombre Log]='L' AND Modo<>''").arg(table) +
                                    narrowing.sql + " AND Estacion LIKE ? ESCAPE '\\' ORDER BY id");
        int i = 1;
        for (const QString& p : narrowing.params) st.bind(i++, p);
        st.bind(i, pattern);
        QList<int64_t> out;
        while (st.step()) out << st.integer(0);
        return out;
      };
      const QList<int64_t> full = ids({});
      EXPECT_EQ(ids(LikeNarrowingSql("Estacion", pattern)), full) << table << " " << typed.toStdString();
      if (typed == "LU1*") EXPECT_EQ(full.size(), 4) << table;  // LU1ABC, lu1abd, Lu1XyZ, LU1
    }
  }
  // The usual callsign pattern narrows to one range.
  const auto lu1 = LikeNarrowingRanges(LikePattern("LU1*"));
  ASSERT_EQ(lu1.size(), 1u);
  EXPECT_EQ(lu1[0].lower, QString("lu1"));
  EXPECT_EQ(lu1[0].upper, QString("lu2"));
  EXPECT_TRUE(LikeNarrowingRanges(LikePattern("*Z*")).empty());
  CloseDb();
}

}  // namespace
