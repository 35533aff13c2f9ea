#include "adif_import/record_parser.h"

#include <array>
#include <optional>

#include "store/bands.h"
#include "store/date_time_rules.h"

namespace adif_import {
namespace {

bool isOneOf(const QString& s, std::initializer_list<const char*> list) {
  for (const char* x : list)
    if (s == QLatin1StringView(x)) return true;
  return false;
}

}  // namespace

bool IsLdaExport(const QString& programName) { return programName.contains(QLatin1StringView("LdA")); }

ParsedRecord ParseRecord(const AdifDocument& doc, const AdifRecord& record, const ParseOptions& opt) {
  ParsedRecord out;
  out.lengthError = record.lengthRecovered;
  if (record.badLength || record.unterminated) return out;  // AdifError

  // First occurrence of each field.
  std::array<const AdifField*, size_t(Tag::Count)> f{};
  for (const AdifField* field = doc.begin(record); field != doc.end(record); ++field)
    if (field->tag != Tag::Other && !f[size_t(field->tag)]) f[size_t(field->tag)] = field;
  auto get = [&](Tag t) -> std::optional<QString> {
    if (!f[size_t(t)]) return std::nullopt;
    return doc.value(*f[size_t(t)]).toString();
  };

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
  if (const AdifField* fd = f[size_t(Tag::QsoDate)]) {
    const QStringView v = doc.value(*fd);
    q.date.reserve(10);
    q.date.append(v.mid(6, 2)).append(u'/').append(v.mid(4, 2)).append(u'/').append(v.left(4));
  }
  if (const AdifField* ft = f[size_t(Tag::TimeOn)]) {
    const QStringView v = doc.value(*ft);
    q.time.reserve(5);
    q.time.append(v.left(2)).append(u':').append(v.mid(2, 2));
  }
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
    q.frequency = store::GetDefaultFrequencyForBand(q.band);
  else if (q.band.isEmpty())
    q.band = store::GetBandFromMHz(q.frequency);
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
  if (store::IsDateInvalid(q.date)) {
    out.verdict = Verdict::DateError;
    return out;
  }
  if (store::IsTimeInvalid(q.time)) {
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
