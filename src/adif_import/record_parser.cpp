#include "adif_import/record_parser.h"

#include <QDate>
#include <array>

namespace adif_import {
namespace {

// Leading number of a text, blanks skipped, "." as the decimal point; 0 without one.
double leadingNumber(const QString& s) {
  qsizetype i = 0;
  while (i < s.size() && s[i].isSpace()) ++i;
  const qsizetype start = i;
  if (i < s.size() && (s[i] == u'-' || s[i] == u'+')) ++i;
  bool dot = false;
  while (i < s.size() && (s[i].isDigit() || (s[i] == u'.' && !dot))) {
    if (s[i] == u'.') dot = true;
    ++i;
  }
  bool ok = false;
  const double v = QStringView(s).sliced(start, i - start).toDouble(&ok);
  return ok ? v : 0.0;
}

bool isOneOf(const QString& s, std::initializer_list<const char*> list) {
  for (const char* x : list)
    if (s == QLatin1StringView(x)) return true;
  return false;
}

bool twoDigits(const QString& s, qsizetype at, int* v) {
  auto digit = [](QChar c) { return c >= u'0' && c <= u'9'; };
  if (!digit(s[at]) || !digit(s[at + 1])) return false;
  *v = (s[at].unicode() - u'0') * 10 + (s[at + 1].unicode() - u'0');
  return true;
}

}  // namespace

QString BandFromMHz(const QString& mhz) {
  struct Range {
    double lo, hi;
    const char* band;
  };
  static constexpr Range kRanges[] = {
      {1, 2, "160m"},   {3, 4, "80m"},    {5, 6, "60m"},    {7, 8, "40m"},   {10, 11, "30m"},
      {14, 15, "20m"},  {18, 19, "17m"},  {21, 22, "15m"},  {24, 25, "12m"}, {28, 30, "10m"},
      {50, 55, "6m"},   {144, 148, "2m"}, {430, 440, "70cm"},
  };
  const double v = leadingNumber(mhz);
  for (const auto& r : kRanges)
    if (v >= r.lo && v <= r.hi) return QString::fromLatin1(r.band);
  return {};
}

QString DefaultFrequencyForBand(const QString& band) {
  struct Default {
    double band;
    const char* mhz;
  };
  static constexpr Default kDefaults[] = {
      {160, "1.820"},  {80, "3.600"},  {60, "5.100"},  {40, "7.100"},  {30, "10.100"},
      {20, "14.100"},  {17, "18.100"}, {15, "21.100"}, {12, "24.900"}, {10, "28.500"},
      {6, "52.000"},   {2, "145.000"}, {70, "435.100"},
  };
  const double v = leadingNumber(band);
  for (const auto& d : kDefaults)
    if (v == d.band) return QString::fromLatin1(d.mhz);
  return {};
}

bool IsValidDate(const QString& s) {
  if (s.size() != 10 || s[2] != u'/' || s[5] != u'/') return false;
  int d, m, y1, y2;
  if (!twoDigits(s, 0, &d) || !twoDigits(s, 3, &m) || !twoDigits(s, 6, &y1) || !twoDigits(s, 8, &y2))
    return false;
  return QDate::isValid(y1 * 100 + y2, m, d);
}

bool IsValidTime(const QString& s) {
  if (s.size() != 5 || s[2] != u':') return false;
  int h, m;
  return twoDigits(s, 0, &h) && twoDigits(s, 3, &m) && h <= 23 && m <= 59;
}

bool IsLdaExport(const QString& programName) { return programName.contains(QLatin1StringView("LdA")); }

ParsedRecord ParseRecord(const AdifRecord& record, const ParseOptions& opt) {
  ParsedRecord out;
  if (record.badLength || record.unterminated) return out;  // AdifError

  // First occurrence of each field.
  std::array<const QString*, size_t(Tag::Count)> f{};
  for (const auto& field : record.fields)
    if (field.tag != Tag::Other && !f[size_t(field.tag)]) f[size_t(field.tag)] = &field.value;
  auto get = [&](Tag t) -> const QString* { return f[size_t(t)]; };

  ImportQso& q = out.qso;
  QString propMode;
  if (auto v = get(Tag::MySigInfo)) q.myPota = *v;
  if (auto v = get(Tag::SotaRef)) q.sota = *v;
  if (auto v = get(Tag::MySotaRef)) q.mySota = *v;
  if (auto v = get(Tag::SigInfo)) q.pota = *v;
  if (auto v = get(Tag::Name)) {
    if (opt.potaOption) q.pota = v->toUpper();
    if (opt.sotaOption) q.sota = v->toUpper();
  }
  // Locators are trimmed before their cut so a leading blank costs no character.
  if (auto v = get(Tag::Gridsquare)) q.grid = v->trimmed();
  if (auto v = get(Tag::MyGridsquare)) q.myGrid = v->trimmed();
  if (opt.ldaExport)
    if (auto v = get(Tag::QslRcvd)) q.ldaStatus = *v;
  if (auto v = get(Tag::StationCallsign)) q.myCall = *v;
  if (auto v = get(Tag::Call)) q.station = *v;
  if (auto v = get(Tag::QsoDate)) q.date = v->mid(6, 2) + u'/' + v->mid(4, 2) + u'/' + v->left(4);
  if (auto v = get(Tag::TimeOn)) q.time = v->left(2) + u':' + v->mid(2, 2);
  if (auto v = get(Tag::Band)) q.band = *v;
  if (auto v = get(Tag::Freq)) q.frequency = *v;
  if (auto v = get(Tag::RstSent)) q.reportSent = *v;
  if (auto v = get(Tag::RstRcvd)) q.reportReceived = *v;
  if (auto v = get(Tag::Operator)) q.op = *v;
  if (auto v = get(Tag::Mode)) {
    q.mode = *v;
    if (isOneOf(q.mode, {"DIGITALVOICE", "C4FM", "DMR", "VOI", "DSTAR", "FREEDV"}))
      q.mode = QStringLiteral("DVoice");
    if (opt.ldaExport && q.mode.compare(QLatin1StringView("SAT"), Qt::CaseInsensitive) == 0)
      q.mode = QStringLiteral("FM");
  }
  if (auto v = get(Tag::PropMode)) propMode = *v;
  if (auto v = get(Tag::Comment)) {
    q.remarks = *v;
    if (opt.potaOption) q.myPota = v->toUpper();
    if (opt.sotaOption) q.mySota = v->toUpper();
  }
  if (auto v = get(Tag::SatName)) q.satName = *v;

  // Completion.
  if (q.band.isEmpty() && q.frequency.isEmpty())
    out.bandFreqError = true;
  else if (q.frequency.isEmpty())
    q.frequency = DefaultFrequencyForBand(q.band);
  else if (q.band.isEmpty())
    q.band = BandFromMHz(q.frequency);
  if (q.mode.compare(QLatin1StringView("SAT"), Qt::CaseInsensitive) == 0) {
    q.mode = QStringLiteral("FM");
    if (propMode.compare(QLatin1StringView("SAT"), Qt::CaseInsensitive) == 0 && q.satName.isEmpty())
      q.satName = QStringLiteral("Via Satelite");
  }
  const QString report = isOneOf(q.mode, {"DVoice", "DATA", "FM", "SSB", "LSB", "USB"})
                             ? QStringLiteral("59")
                             : QStringLiteral("599");
  if (q.reportSent.isEmpty()) q.reportSent = report;
  if (q.reportReceived.isEmpty()) q.reportReceived = report;
  if (q.ldaStatus == u"Y")
    q.ldaStatus = QStringLiteral("2");
  else if (q.ldaStatus == u"N")
    q.ldaStatus = QStringLiteral("1");
  if (!opt.typedOwnCall.isEmpty()) q.myCall = opt.typedOwnCall;

  // Validation.
  if (q.station.isEmpty() || q.date.isEmpty() || q.time.isEmpty()) return out;  // AdifError
  if (propMode == u"SAT" && q.mode.isEmpty()) {
    q.mode = QStringLiteral("FM");
    if (q.satName.isEmpty()) q.satName = QStringLiteral("Satélite");
  }
  q.mode.truncate(7);
  q.band.truncate(9);
  q.myCall.truncate(20);
  q.station.truncate(20);
  q.reportSent.truncate(3);
  q.reportReceived.truncate(3);
  q.remarks.truncate(100);
  q.op.truncate(50);
  q.frequency.truncate(10);
  q.myGrid.truncate(6);
  q.grid.truncate(6);
  if (!IsValidDate(q.date)) {
    out.verdict = Verdict::DateError;
    return out;
  }
  if (!IsValidTime(q.time)) {
    out.verdict = Verdict::TimeError;
    return out;
  }
  out.verdict = Verdict::Accepted;
  return out;
}

QStringList ErrorLines(const ErrorCounts& c) {
  QStringList lines;
  auto add = [&](int n, const char* what) {
    if (n > 0) lines << QStringLiteral("> ") + QString::number(n) + QLatin1StringView(what);
  };
  add(c.date, " error(es) Fecha");
  add(c.time, " error(es) QTR");
  add(c.bandFreq, " error(es) Banda/Frec.");
  add(c.adif, " error(es) ADIF.");
  return lines;
}

}  // namespace adif_import
