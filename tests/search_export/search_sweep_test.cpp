// Generated QSOs searched through the search window itself, checked against a plain model of the
// search rules: patterns, remarks anywhere, ticks, date range, "Solo Argentinos", order, count,
// the cells shown and every header sort.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <algorithm>
#include <map>
#include <optional>
#include <random>

#include "platform/dialogs.h"
#include "platform/form_registry.h"
#include "search_export/result_model.h"
#include "search_export/search_window.h"
#include "search_export/window_fixture.h"
#include "store/database.h"
#include "store/like_match.h"
#include "store/stored_date.h"

using namespace search_export;

namespace {

// The apostrophe is deliberate: a statement that pasted the book's name between quotes would break
// on it. QSOs of the other book are stored too and must not turn up in a search.
const QString kBook = QStringLiteral("Log de O'Neil");
const QString kOtherBook = QStringLiteral("Log inicial");

// One generated QSO and what the model knows about it.
struct Gen {
  // Zero until the QSO is stored; the id given by the database then ties the listed row to this
  // entry.
  int64_t id = 0;
  QString book;
  QString call, mode, band, obs, myCall, op, pota, iota, sota, mysota, sat, lda, fecha, hora, freq;  // null: NULL
  // Compared as text, eight digits order like the days themselves, and "00000000" puts QSOs
  // without a date before the dated ones.
  QString dateKey;             // yyyymmdd of the parts written, "00000000" for no date form
  std::optional<QDate> day;    // the calendar day written, when it is one
  // Because -1 is below midnight's 0, a QSO without a time comes first within its day.
  int timeKey = -1;            // seconds of the day, -1 for no time
  // The number the LdA text starts with, or 0 when it starts with none. The confirmed form of
  // "Solo Argentinos" asks for 2.
  int ldaNumber = 0;
};

// Fills with zeros on the left: Pad(5, 2) is "05". A number already wider than the width is left
// whole.
QString Pad(int v, int width) { return QStringLiteral("%1").arg(v, width, 10, QLatin1Char('0')); }

// A small deterministic generator of the stored values.
class Maker {
 public:
  // The same seed gives the same sequence of values, so a failure can be repeated.
  explicit Maker(unsigned seed) : rng_(seed) {}
  // Gives 0 to n - 1. n must be above zero, because it is the divisor.
  int below(int n) { return int(rng_() % unsigned(n)); }
  bool chance(int percent) { return below(100) < percent; }
  // The list must not be empty. The result refers into the list given, so when that list is a
  // temporary the value has to be copied or used within the same statement, as the callers do.
  template <typename T>
  const T& pick(const std::vector<T>& v) { return v[size_t(below(int(v.size())))]; }

  // Text of `n` characters from letters, digits, accented and non-BMP letters and the characters
  // that mean something to LIKE or SQL.
  QString text(int n) {
    // The two Deseret letters are the capital and small form of one letter outside the BMP, so
    // they try case folding on surrogate pairs; the emoji is a pair without case.
    static const std::vector<QString> atoms = {
        "a", "B", "c", "D", "e", "L", "U", "1", "2", "0", "/", " ",
        QString::fromUtf8("ñ"), QString::fromUtf8("Ñ"), QString::fromUtf8("á"), QString::fromUtf8("É"),
        QString::fromUtf8("ü"), QString::fromUtf8("ß"), QString::fromUtf8("ç"), QString::fromUtf8("😀"),
        QString::fromUtf8("𐐀"), QString::fromUtf8("𐐨"), "%", "_", "'", "[", "]", "\\", "#", "*", "?", "\"", ";"};
    QString out;
    // n counts atoms, not QChars: an emoji adds two, so the text can be longer than n.
    for (int i = 0; i < n; ++i) out += pick(atoms);
    return out;
  }
  QString callsign() {
    static const std::vector<QString> prefixes = {"LU", "lu", "LW", "L2", "EA", "ea", "DL", "K", "PY", "LU1", "LU/"};
    QString c = pick(prefixes) + QString::number(below(10));
    // Adding 32 turns a capital A to D into its small letter, so about one letter in five is lower
    // case.
    for (int i = 0, n = 1 + below(3); i < n; ++i) c += QChar(u'A' + below(4) + (chance(20) ? 32 : 0));
    if (chance(10)) c += QStringLiteral("/P");
    return c;
  }
  // A column value: mostly `usual`, sometimes NULL, empty or free text.
  QString value(const QString& usual) {
    // Out of 100: 6 NULL, 4 empty, 15 free text and 75 the usual value. NULL and empty stay apart
    // because the store can hold both.
    const int r = below(100);
    if (r < 6) return QString();
    if (r < 10) return QString("");
    if (r < 25) return text(1 + below(6));
    return usual;
  }

  // A stored date in one of the forms the store reads, or none.
  void date(Gen& g) {
    // 1095 possible days from 1 January 2023. With the leap day of 2024 the last one is 30
    // December 2025.
    const QDate d = QDate(2023, 1, 1).addDays(below(3 * 365));
    const int kind = below(100);
    if (kind < 8) {  // no date form at all
      // Near misses of the accepted forms: two-digit years, a fourth part, a five-digit year and a
      // full-width zero.
      static const std::vector<QString> bad = {"fecha rota", "24/01/05", "01-01-24", "2024/01/01/01", "1/1/20245",
                                               QString::fromUtf8("０1/01/2024")};
      // kind 0 is NULL, 1 is empty and 2 to 7 take one of the broken texts.
      g.fecha = kind < 2 ? (kind == 0 ? QString() : QString("")) : pick(bad);
      g.dateKey = "00000000";
      return;
    }
    if (kind < 12) {  // a form whose parts make no day: no date either
      const int y = 2023 + below(3);
      // The shape is right but the day doesn't exist, so a reader that checked the pattern alone
      // would accept it. day stays unset, as for a text with no date form.
      g.fecha = chance(50) ? QStringLiteral("31/02/%1").arg(y) : QStringLiteral("%1-13-05").arg(y);
      g.dateKey = "00000000";
      return;
    }
    // The slash is listed twice, so it is drawn two times in five and the others once.
    const QString sep = QString(QChar(pick(std::vector<char16_t>{u'/', u'/', u'-', u'.', u' '})));
    // Day and month are padded independently, which gives mixed forms such as "05/3/2024".
    const bool yearFirst = chance(30), padDay = chance(60), padMonth = chance(60);
    const QString dd = padDay ? Pad(d.day(), 2) : QString::number(d.day());
    const QString mm = padMonth ? Pad(d.month(), 2) : QString::number(d.month());
    g.fecha = yearFirst ? QString::number(d.year()) + sep + mm + sep + dd : dd + sep + mm + sep + QString::number(d.year());
    if (chance(10)) g.fecha = QStringLiteral(" ") + g.fecha;
    if (chance(10)) g.fecha += QStringLiteral("  ");
    // The key comes from the day itself, not from the text, so neither the form nor the blanks
    // around it can affect what the model expects.
    g.dateKey = d.toString("yyyyMMdd");
    g.day = d;
  }

  // Writes the text and its value in seconds together, so the model doesn't have to parse times.
  // Three of the eight draws reach the default, the full padded form.
  void time(Gen& g) {
    const int h = below(24), m = below(60), s = below(60);
    switch (below(8)) {
      case 0: g.hora = Pad(h, 2) + ':' + Pad(m, 2); g.timeKey = h * 3600 + m * 60; break;
      case 1: g.hora = QString::number(h) + ':' + Pad(m, 2); g.timeKey = h * 3600 + m * 60; break;
      case 2: g.hora = QString::number(h) + ':' + Pad(m, 2) + ':' + Pad(s, 2); g.timeKey = h * 3600 + m * 60 + s; break;
      case 3: g.hora = chance(50) ? QString() : QString("sin hora"); g.timeKey = -1; break;
      // Blanks outside and no padding inside: " 9:5 " means 09:05, so the key is 9 * 3600 + 5 * 60
      // = 32700.
      case 4: g.hora = QStringLiteral(" %1:%2 ").arg(h).arg(m); g.timeKey = h * 3600 + m * 60; break;
      default: g.hora = Pad(h, 2) + ':' + Pad(m, 2) + ':' + Pad(s, 2); g.timeKey = h * 3600 + m * 60 + s; break;
    }
  }

  // The values are drawn from one generator, so adding, removing or moving a draw changes each
  // value after it and each later QSO. The id stays 0 until the caller stores the result.
  Gen qso() {
    Gen g;
    g.book = chance(85) ? kBook : kOtherBook;
    g.call = chance(85) ? callsign() : value(callsign());
    // The single blank is a mode as far as the model goes, so such a QSO is listed, while one with
    // a NULL or empty mode is not.
    g.mode = value(pick(std::vector<QString>{"SSB", "cw", "FT8", "Echo", " "}));
    g.band = value(pick(std::vector<QString>{"40M", "20m", "2m", "70CM", "10M"}));
    g.obs = chance(70) ? text(below(12)) : value(QString::fromUtf8("QSL vía buró, año 100%"));
    g.myCall = value(pick(std::vector<QString>{"LU1XYZ", "lu1xyz", "LU1XYZ/P", "AY0A"}));
    g.op = value(pick(std::vector<QString>{"LU1XYZ", "LU9OP", "Ñandú"}));
    // Half of the choices are NULL or empty and leave a tick unsatisfied; the others satisfy it,
    // the single blank included.
    for (QString* ref : {&g.pota, &g.iota, &g.sota, &g.mysota, &g.sat})
      *ref = pick(std::vector<QString>{QString(), QString(""), QString(""), QString(" "), "AR-0001", "SO-50"});
    // Each text is paired with the number read from its start: "2x" gives 2 and "x2" gives 0.
    static const std::vector<std::pair<QString, int>> ldas = {
        {QString(), 0}, {"", 0}, {"0", 0}, {"1", 1}, {"2", 2}, {" 2 ", 2}, {"2x", 2}, {"12", 12}, {"x2", 0}};
    const auto& l = pick(ldas);
    g.lda = l.first;
    g.ldaNumber = l.second;
    // Numbers of different lengths, so that sorting as text shows: "10.136" would come before
    // "7.100". The last two are not numbers at all.
    g.freq = pick(std::vector<QString>{"7.100", "14.074", "145.800", "3.550", "10.136", "1.840", "", "abc"});
    date(g);
    time(g);
    return g;
  }

  // A typed pattern made from a stored value: characters turned into "?", runs into "*", letter
  // case changed, "*" added at either end.
  QString patternFrom(const QString& stored) {
    // Works on code points, so a "?" replaces a whole emoji and not one half of its surrogate
    // pair.
    const QList<uint> cps = stored.toUcs4();
    QString out;
    for (qsizetype i = 0; i < cps.size(); ++i) {
      const int r = below(100);
      if (r < 12) {
        out += u'?';
      } else if (r < 20) {
        out += u'*';
        // The "*" stands for this character and up to two more. A step beyond the end just ends
        // the loop.
        i += below(3);
      } else {
        const char32_t c = cps[i];
        QString ch = QString::fromUcs4(&c, 1);
        // A change of case can change the length, as "ß" becomes "SS", so the pattern isn't bound
        // to match the value it came from. The model decides that too.
        if (chance(30)) ch = chance(50) ? ch.toUpper() : ch.toLower();
        out += ch;
      }
    }
    if (chance(20)) out.prepend(u'*');
    if (chance(20)) out += u'*';
    return out;
  }

  std::mt19937 rng_;
};

// The matching rule in plain terms: the typed text upper-cased, "*" any run, "?" one stored
// character, everything else literal, both sides folded alike (store::FoldForMatch on each
// character of the stored text). Tried at every split, so it cannot miss a match.
bool ModelMatches(const QString& typed, const QString& stored) {
  // Both marks lie above the last Unicode code point, 0x10FFFF, so no typed character can be taken
  // for a wildcard.
  enum : char32_t { kAny = 0xFFFFFFFE, kRun = 0xFFFFFFFF };
  std::u32string tokens;
  for (const uint c : typed.toUpper().toUcs4()) {
    if (c == '*') tokens += kRun;
    else if (c == '?') tokens += kAny;
    else {
      const char32_t one = c;
      // Folding may turn one character into several, and each of them becomes a token to be
      // matched in turn.
      for (const uint f : store::FoldForMatch(QString::fromUcs4(&one, 1)).toUcs4()) tokens += char32_t(f);
    }
  }
  std::u32string value;
  // Marks the positions in value where a stored character begins. Without it a "?" could take just
  // part of a character whose folded form has several.
  std::vector<bool> starts;
  for (const uint c : stored.toUcs4()) {
    const char32_t one = c;
    const QList<uint> folded = store::FoldForMatch(QString::fromUcs4(&one, 1)).toUcs4();
    for (qsizetype i = 0; i < folded.size(); ++i) {
      value += char32_t(folded[i]);
      starts.push_back(i == 0);
    }
  }
  // One more mark past the end, so that the search for the next start below stops there at the
  // latest.
  starts.push_back(true);
  const size_t m = tokens.size(), n = value.size();
  // One entry for each pattern and text position, -1 while unknown. It keeps a pattern with
  // several "*" from trying the same pair again and again.
  std::vector<std::vector<signed char>> memo(m + 1, std::vector<signed char>(n + 1, -1));
  std::function<bool(size_t, size_t)> go = [&](size_t p, size_t s) -> bool {
    // The reference stays good through the recursion because memo isn't resized after this point.
    signed char& k = memo[p][s];
    if (k >= 0) return k;
    bool r = false;
    // The pattern must use up the whole stored text: "LU" alone doesn't match "LU1".
    if (p == m) r = s == n;
    else if (tokens[p] == kRun) {
      // Begins with the empty run and goes on to the end of the text. For "L*1" against "LU1" the
      // run fails when empty, then takes the "U" and the last token fits.
      for (size_t t = s; t <= n && !r; ++t) r = go(p + 1, t);
    } else if (tokens[p] == kAny) {
      if (s < n && starts[s]) {
        size_t e = s + 1;
        while (!starts[e]) ++e;
        // Goes on at the start of the next stored character, so one "?" takes the whole folded
        // form of one character.
        r = go(p + 1, e);
      }
    } else {
      r = s < n && value[s] == tokens[p] && go(p + 1, s + 1);
    }
    k = r;
    return r;
  };
  return go(0, 0);
}

// Knows capitals only, so callers must upper-case the callsign first: "lu5a" has a province only
// as "LU5A". A null text means no province.
QString FakeProvince(const QString& call) {
  return call.startsWith(QLatin1String("LU")) || call.startsWith(QLatin1String("LW")) ? QStringLiteral("BA") : QString();
}

// What the panel holds for one search.
struct Typed {
  // Everything starts empty and unticked, so Typed{} is the search without filters. The dates are
  // kept as typed here; their days are passed to the model separately.
  QString myCall, op, station, mode, band, remarks, from, to;
  bool pota = false, myPota = false, sota = false, mySota = false, s2s = false, p2p = false, sat = false;
  bool argentine = false, confirmed = false;
};

// Used in failure messages to show what was typed. The ticks print as 0 or 1 in the order in which
// the members are declared.
std::string Describe(const Typed& t) {
  return QStringLiteral("mycall[%1] op[%2] station[%3] mode[%4] band[%5] obs[%6] from[%7] to[%8] ticks %9%10%11%12%13%14%15 arg %16%17")
      .arg(t.myCall, t.op, t.station, t.mode, t.band, t.remarks, t.from, t.to)
      .arg(t.pota).arg(t.myPota).arg(t.sota).arg(t.mySota).arg(t.s2s).arg(t.p2p).arg(t.sat)
      .arg(t.argentine).arg(t.confirmed)
      .toStdString();
}

struct Expected {
  // When either of these is set, rows is empty, because the search stops at the first date it
  // can't read.
  bool badFrom = false, badTo = false;
  // Points into the list given to the model, so the list must not grow or move while the result is
  // in use.
  std::vector<const Gen*> rows;
  std::vector<int64_t> ids() const {
    std::vector<int64_t> out;
    for (const Gen* g : rows) out.push_back(g->id);
    return out;
  }
};

// A single blank counts as filled, so a tick accepts it.
bool NotEmpty(const QString& v) { return !v.isNull() && !v.isEmpty(); }

// Computes the expected rows in the order that matters: filters, sort, reading of the date boxes,
// then date range and province. A date box with text but no day passed in stands for a date that
// can't be read.
Expected Model(const std::vector<Gen>& qsos, const Typed& t, std::optional<QDate> from, std::optional<QDate> to) {
  Expected e;
  std::vector<const Gen*> hits;
  const auto like = [](const QString& typed, const QString& stored) {
    // An empty box accepts everything, NULL included. Once something is typed a NULL column fails,
    // even for a lone "*".
    return typed.isEmpty() || (!stored.isNull() && ModelMatches(typed, stored));
  };
  for (const Gen& g : qsos) {
    if (g.book != kBook || !NotEmpty(g.mode)) continue;
    if (!like(t.myCall, g.myCall) || !like(t.op, g.op) || !like(t.station, g.call) || !like(t.mode, g.mode) ||
        !like(t.band, g.band))
      continue;
    // The remark is wrapped in "*", so it may stand anywhere: "vía" is tried as "*vía*".
    if (!t.remarks.isEmpty() && !like(u'*' + t.remarks + u'*', g.obs)) continue;
    // Ticks add up, so a QSO must satisfy each one that is set. myPota looks at the iota column,
    // and the two pair ticks need both of their columns filled.
    if ((t.pota && !NotEmpty(g.pota)) || (t.myPota && !NotEmpty(g.iota)) || (t.sota && !NotEmpty(g.sota)) ||
        (t.mySota && !NotEmpty(g.mysota)) || (t.s2s && !(NotEmpty(g.mysota) && NotEmpty(g.sota))) ||
        (t.p2p && !(NotEmpty(g.iota) && NotEmpty(g.pota))) || (t.sat && !NotEmpty(g.sat)))
      continue;
    hits.push_back(&g);
  }
  // Oldest first. The id settles equal dates and times, so there is exactly one right order and
  // the ids can be compared one by one.
  std::stable_sort(hits.begin(), hits.end(), [](const Gen* a, const Gen* b) {
    return std::tie(a->dateKey, a->timeKey, a->id) < std::tie(b->dateKey, b->timeKey, b->id);
  });
  // The date boxes are read once a QSO reaches the date test.
  if (!hits.empty() && !t.from.isEmpty() && !from) return {true, false, {}};
  // With both boxes unreadable only the first is reported, since the check before this one has
  // already returned.
  if (!hits.empty() && !t.to.isEmpty() && !to) return {false, true, {}};
  for (const Gen* g : hits) {
    if (!t.from.isEmpty() || !t.to.isEmpty()) {
      // Once either box is filled, QSOs without a day drop out. Both limits are inclusive: a QSO
      // on the day typed stays.
      if (!g->day || (from && *g->day < *from) || (to && *g->day > *to)) continue;
    }
    if (t.argentine) {
      if (FakeProvince(g->call.toUpper()).isEmpty()) continue;
      // Has an effect only together with the "Solo Argentinos" tick; otherwise the choice is
      // ignored.
      if (t.confirmed && g->ldaNumber != 2) continue;
    }
    e.rows.push_back(g);
  }
  return e;
}

class SearchSweepTest : public ::testing::Test, public setest::WindowFixture {
 protected:
  void SetUp() override {
    logName = kBook;
    // The window and the model ask the same function for provinces, so they can't differ over
    // which callsigns are Argentine.
    search_export::MainLink().provinceOf = &FakeProvince;
    Maker make(20261212);
    // The 510 inserts share one transaction, which spares a commit for each of them.
    db().exec(QStringLiteral("BEGIN"));
    // It has no mode, so no search lists it, and for that reason it needs no entry in qsos.
    add({{"Nombre Log", kBook}});  // the row that makes the log book exist
    for (int i = 0; i < 500; ++i) {
      Gen g = make.qso();
      // The model's copy takes the id the database gave, the key by which listed rows are later
      // compared.
      g.id = add({{"Nombre Log", g.book}, {"Estacion", g.call}, {"Modo", g.mode}, {"Banda", g.band}, {"Obs", g.obs},
                  {"MyCall", g.myCall}, {"Operador", g.op}, {"POTA", g.pota}, {"IOTA", g.iota}, {"SOTA", g.sota},
                  {"MYSOTA", g.mysota}, {"Nombre_Sat", g.sat}, {"LdA", g.lda}, {"Fecha", g.fecha}, {"Hora", g.hora},
                  {"Frecuencia", g.freq}});
      qsos.push_back(g);
    }
    // Every stored form at least once, blanks around it included.
    for (const auto& [text, day] : std::vector<std::pair<QString, QDate>>{
             {" 5/01/2024", {2024, 1, 5}}, {"5/01/2024 ", {2024, 1, 5}}, {" 2024-1-5 ", {2024, 1, 5}},
             {"05.01.2024", {2024, 1, 5}}, {"2024 01 05", {2024, 1, 5}}, {" 9/9/2023", {2023, 9, 9}},
             {"31-12-2024", {2024, 12, 31}}, {"2025/1/02", {2025, 1, 2}}, {"01/02/2025", {2025, 2, 1}}}) {
      Gen g = make.qso();
      // Book and mode are fixed so that these rows belong to the unfiltered list; with a random
      // draw some of the forms might never be shown.
      g.book = kBook;
      g.mode = "SSB";
      g.fecha = text;
      // Day and key replace the ones qso() drew along with its own date. Leaving either behind
      // would put the model at odds with the stored text.
      g.day = day;
      g.dateKey = day.toString("yyyyMMdd");
      g.id = add({{"Nombre Log", g.book}, {"Estacion", g.call}, {"Modo", g.mode}, {"Banda", g.band}, {"Obs", g.obs},
                  {"MyCall", g.myCall}, {"Operador", g.op}, {"POTA", g.pota}, {"IOTA", g.iota}, {"SOTA", g.sota},
                  {"MYSOTA", g.mysota}, {"Nombre_Sat", g.sat}, {"LdA", g.lda}, {"Fecha", g.fecha}, {"Hora", g.hora},
                  {"Frecuencia", g.freq}});
      qsos.push_back(g);
    }
    db().exec(QStringLiteral("COMMIT"));
  }

  Form6& Open() {
    OpenSearchWindow();
    return platform::SingleForm<Form6>();
  }

  // Sets each box and tick, the empty ones too, so nothing typed for the search before is left in
  // the form. myPota goes to the box named IOTA, as in the model.
  static void Type(Form6& f, const Typed& t) {
    f.Text3->setText(t.myCall);
    f.Text4->setText(t.op);
    f.Text5->setText(t.station);
    f.Text6->setText(t.mode);
    f.Text7->setText(t.band);
    f.Text8->setText(t.remarks);
    f.Text1->setText(t.from);
    f.Text2->setText(t.to);
    f.POTA->setChecked(t.pota);
    f.IOTA->setChecked(t.myPota);
    f.SOTA->setChecked(t.sota);
    f.MYSOTA->setChecked(t.mySota);
    f.S2S->setChecked(t.s2s);
    f.P2P->setChecked(t.p2p);
    f.Check1->setChecked(t.sat);
    f.Check2->setChecked(t.argentine);
    (t.confirmed ? f.Option3 : f.Option4)->setChecked(true);
  }

  // An id that isn't found gives an empty Gen, whose id is 0. It is static so that the reference
  // returned stays good.
  const Gen& Of(int64_t id) const {
    for (const Gen& g : qsos)
      if (g.id == id) return g;
    static const Gen none;
    return none;
  }

  // Filled in SetUp and not grown afterwards. The tests hold pointers into it, so QSOs may be
  // edited in place but none added.
  std::vector<Gen> qsos;
};

// Typed dates: a day in one of the forms the boxes take, or a text that is no date.
struct TypedDate {
  // An empty text is a box left blank, while a text without a day is one the window must refuse.
  QString text;
  std::optional<QDate> day;
};

TypedDate MakeTypedDate(Maker& make) {
  const int r = make.below(100);
  if (r < 45) return {};
  if (r < 50) return {make.pick(std::vector<QString>{"32/01/2024", "29/02/2023", "1?/01/2024", "2024/13/01", "//"}), std::nullopt};
  // From December 2022 to 28 January 2026, wider than the stored dates on both sides, so a limit
  // can also take in everything or nothing.
  const QDate d = QDate(2022, 12, 1).addDays(make.below(3 * 365 + 60));
  const int form = make.below(3);
  const QString text = form == 0   ? d.toString("dd/MM/yyyy")
                       : form == 1 ? d.toString("d/M/yyyy")
                                   : d.toString("yyyy/MM/dd");
  return {text, d};
}

}  // namespace

TEST_F(SearchSweepTest, WindowFindsWhatTheRulesFind) {
  Form6& f = Open();
  // A generator apart from the one in SetUp, so changing the searches leaves the stored QSOs as
  // they are.
  Maker make(7);
  std::vector<const Gen*> inBook;
  for (const Gen& g : qsos)
    if (g.book == kBook) inBook.push_back(&g);
  // Takes the pattern from a real QSO of the book, which gives the search a fair chance of finding
  // something. An empty or NULL value can't give a pattern, so random text is typed instead.
  const auto patternOf = [&](QString Gen::*column) {
    const Gen& g = *make.pick(inBook);
    const QString& v = g.*column;
    return v.isEmpty() ? make.text(1 + make.below(3)) : make.patternFrom(v);
  };
  // The opening: every QSO of the book with a mode, newest first.
  {
    std::vector<int64_t> newestFirst = Model(qsos, Typed{}, std::nullopt, std::nullopt).ids();
    // The model lists oldest first. Its order has no ties, so reversing it gives exactly one
    // newest-first list.
    std::reverse(newestFirst.begin(), newestFirst.end());
    std::vector<int64_t> shown;
    for (const SearchResultRow& r : f.ResultRows()) shown.push_back(r.id);
    ASSERT_EQ(shown, newestFirst);
    EXPECT_EQ(f.Label6->text(), QString::number(shown.size()));
  }
  int searches = 0, withRows = 0, empty = 0, badDates = 0;
  for (int n = 0; n < 700; ++n) {
    // True at 50, 150 and so on up to 650: seven rounds of eight edits.
    if (n % 100 == 50) {
      // QSOs edited between searches: the date order the window keeps must follow.
      for (int k = 0; k < 8; ++k) {
        Gen& g = qsos[size_t(make.below(int(qsos.size())))];
        // A whole QSO is drawn, but just its date and callsign are taken. The same two columns go
        // to the database below, so the model and the store keep agreeing.
        Gen fresh = make.qso();
        g.fecha = fresh.fecha;
        g.dateKey = fresh.dateKey;
        g.day = fresh.day;
        g.call = fresh.call;
        // Written straight to the database, so the window isn't told of the change and has to
        // notice it at the next search.
        store::Statement st = db().prepare(QStringLiteral("UPDATE Tabla1 SET [Fecha]=?, [Estacion]=? WHERE [id]=?"));
        st.bind(1, g.fecha).bind(2, g.call).bind(3, g.id);
        st.run();
      }
    }
    Typed t;
    // At most one box is filled by this draw; from 86 up they all stay empty, and the ticks and
    // dates work alone.
    const int boxes = make.below(100);
    if (boxes < 35) t.station = patternOf(&Gen::call);
    else if (boxes < 55) t.remarks = make.chance(50) ? make.text(1 + make.below(2)) : patternOf(&Gen::obs).remove(u'*');
    else if (boxes < 62) t.myCall = patternOf(&Gen::myCall);
    else if (boxes < 68) t.op = patternOf(&Gen::op);
    else if (boxes < 75) t.mode = patternOf(&Gen::mode);
    else if (boxes < 82) t.band = patternOf(&Gen::band);
    else if (boxes < 86) t.station = make.text(1 + make.below(3));  // literal specials, mostly found nowhere
    // May replace the band drawn above or add a band to another box, which tries two text filters
    // together.
    if (make.chance(15)) t.band = make.pick(std::vector<QString>{"40M", "2M", "*M", "?0M", " "});
    t.pota = make.chance(8);
    t.myPota = make.chance(8);
    t.sota = make.chance(8);
    t.mySota = make.chance(8);
    t.s2s = make.chance(5);
    t.p2p = make.chance(5);
    t.sat = make.chance(8);
    // The two dates are drawn independently, so the first may be later than the second; such a
    // range must find nothing.
    const TypedDate from = MakeTypedDate(make), to = MakeTypedDate(make);
    t.from = from.text;
    t.to = to.text;
    t.argentine = make.chance(15);
    // Drawn even when "Solo Argentinos" is off, to show that the choice then changes nothing.
    t.confirmed = make.chance(50);

    Type(f, t);
    // The messages pile up over the whole sweep, so each search is judged by how many it adds.
    const size_t messagesBefore = dialogs.messages.size();
    f.Command3_Click();
    const Expected e = Model(qsos, t, from.day, to.day);
    const std::string what = Describe(t);
    ++searches;
    if (e.badFrom || e.badTo) {
      ++badDates;
      // One message and no more, even when both dates are wrong.
      ASSERT_EQ(dialogs.messages.size(), messagesBefore + 1) << what;
      EXPECT_EQ(dialogs.messages.back().text,
                (e.badFrom ? t.from : t.to) + QStringLiteral("\r\nformato de fecha no válido!"))
          << what;
      // A refused date leaves no rows behind from the search before, and the count shows "?"
      // instead of 0, which would read as a search that found nothing.
      EXPECT_EQ(f.Label6->text(), QString("?")) << what;
      EXPECT_EQ(f.ResultCount(), 0) << what;
      continue;
    }
    ASSERT_EQ(dialogs.messages.size(), messagesBefore) << what;
    const std::vector<int64_t> expectedIds = e.ids();
    std::vector<int64_t> shownIds;
    const std::vector<SearchResultRow>& rows = f.ResultRows();
    for (const SearchResultRow& r : rows) shownIds.push_back(r.id);
    // Compares membership and order at once. It stops here on a difference, because the checks on
    // each row assume the right rows.
    ASSERT_EQ(shownIds, expectedIds) << what;
    // The count shown is the number of rows listed.
    EXPECT_EQ(f.Label6->text(), QString::number(rows.size())) << what;
    (rows.empty() ? empty : withRows)++;
    // Each row shows its own QSO: the callsign (upper-cased for "Solo Argentinos"), the day.
    for (const SearchResultRow& r : rows) {
      const Gen& g = Of(r.id);
      EXPECT_EQ(r.cellText(kColEstacion), t.argentine ? g.call.toUpper() : g.call) << what;
      // Whatever form was stored, the cell has two-digit day and month: " 2024-1-5 " shows as
      // "05/01/2024". Rows without a day are left out of this check.
      if (g.day) EXPECT_EQ(r.cellText(kColFecha), g.day->toString("dd/MM/yyyy")) << what << " stored " << g.fecha.toStdString();
      // The cell shows the number and not the stored text: "2x" appears as "2" and NULL as "0".
      EXPECT_EQ(r.cellText(kColLdA), QString::number(g.ldaNumber)) << what;
      // Qt treats a null and an empty QString as equal, so a NULL remark fits an empty cell.
      EXPECT_EQ(r.cellText(kColObs), g.obs) << what;
      if (g.timeKey >= 0)
        EXPECT_EQ(r.cellText(kColHora), QStringLiteral("%1:%2").arg(g.timeKey / 3600, 2, 10, QLatin1Char('0')).arg(g.timeKey / 60 % 60, 2, 10, QLatin1Char('0')))
            << what << " stored " << g.hora.toStdString();
    }
    // What the window lists is what the plain search lists.
    const SearchOutcome direct = RunSearch(db(), f.CurrentFilter(), &FakeProvince);
    ASSERT_EQ(direct.rows.size(), rows.size()) << what;
    for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(direct.rows[i].text, rows[i].text) << what;
    // The statement carries no typed text: its only quoted texts are the empty one and the escape.
    const SqlQuery q = BuildSearchQuery(f.CurrentFilter());
    // Looks at the part before the sorting. The two quoted texts that belong there are removed
    // first, so a quote still left would come from a value pasted in, such as the apostrophe in
    // the book's name.
    QString where = q.sql.left(q.sql.indexOf(QStringLiteral(" ORDER BY ")));
    where.remove(QStringLiteral("<>''")).remove(QStringLiteral("ESCAPE '\\'"));
    EXPECT_FALSE(where.contains(u'\'')) << what << " " << where.toStdString();
    // A "?" typed by the user and pasted into the statement would make more placeholders than
    // there are values.
    EXPECT_EQ(q.sql.count(u'?'), q.params.size()) << what;
  }
  // The sweep reached every outcome many times over.
  EXPECT_GT(withRows, 150);
  // Without these minimums a change in the generator could leave one outcome hardly tried while
  // the test still passed.
  EXPECT_GT(empty, 50);
  EXPECT_GT(badDates, 10);
  EXPECT_EQ(searches, 700);
}

// Every header orders its column both ways, keeping the earlier order among equal cells; dates
// by the day, frequencies by their number.
TEST_F(SearchSweepTest, HeaderSortsOrderEveryColumn) {
  Form6& f = Open();
  f.Command4_Click();  // "Borrar Filtros": the whole log book, oldest first
  ASSERT_GT(f.ResultCount(), 300);
  // Returns nothing for a cell that isn't a number, so that "abc" isn't confused with a frequency
  // of 0.
  const auto number = [](const QString& cell) -> std::optional<double> {
    bool ok = false;
    const double v = cell.trimmed().toDouble(&ok);
    return ok ? std::optional<double>(v) : std::nullopt;
  };
  for (int header = 1; header <= kResultColumnCount; ++header) {
    // Headers count from 1 and columns from 0. The header over the id column is expected to sort
    // by band.
    const int column = header - 1 == kColId ? kColBanda : header - 1;
    for (int click = 0; click < 2; ++click) {
      std::map<int64_t, size_t> before;
      // A copy, because the click reorders the list that ResultRows refers to. The map built from
      // it remembers where each QSO stood.
      const std::vector<SearchResultRow> was = f.ResultRows();
      for (size_t i = 0; i < was.size(); ++i) before[was[i].id] = i;
      f.ListView2_ColumnClick(header);
      const std::vector<SearchResultRow>& now = f.ResultRows();
      ASSERT_EQ(now.size(), was.size());
      // Two clicks bring the direction back to ascending, so the first click on the next header is
      // a descending one again.
      const bool descending = click == 0;  // the first click after a search reverses the order
      for (size_t i = 1; i < now.size(); ++i) {
        const SearchResultRow &a = now[i - 1], &b = now[i];
        int c;
        if (column == kColFecha) {
          // Compares the day keys, since the text shown starts with the day of the month:
          // "02/01/2025" would sort before "31/12/2024".
          c = store::StoredDateKey(a.cell(column)).compare(store::StoredDateKey(b.cell(column)));
        } else if (column == kColFrec && number(a.cellText(column)) && number(b.cellText(column))) {
          const double x = *number(a.cellText(column)), y = *number(b.cellText(column));
          c = x < y ? -1 : x > y ? 1 : 0;
        } else if (column == kColFrec && (number(a.cellText(column)).has_value() != number(b.cellText(column)).has_value())) {
          c = number(a.cellText(column)) ? 1 : -1;  // cells without a number come first
        } else {
          // Upper and lower case count as equal here, as in "cw" and "CW". Two frequencies that
          // are both not numbers are also compared this way.
          c = a.cell(column).toString().toCaseFolded().compare(b.cell(column).toString().toCaseFolded());
        }
        if (descending) c = -c;
        // Checking neighbours is enough: if no pair is out of order, the whole list is in order.
        ASSERT_LE(c, 0) << "header " << header << " click " << click << " at " << i << ": "
                        << a.cellText(column).toStdString() << " / " << b.cellText(column).toStdString();
        // Ties keep their earlier order in the descending direction too, so a descending sort is
        // not the ascending list turned round.
        if (c == 0) ASSERT_LT(before[a.id], before[b.id]) << "header " << header << " ties keep their order";
      }
    }
  }
}
