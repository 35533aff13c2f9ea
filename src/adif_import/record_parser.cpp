/*
 * Reads the tagged fields of one record into a QSO in fixed stages: raw values, filled gaps,
 * translated modes, missing-field checks, length cuts, then date and time checks. Later stages
 * rely on what earlier ones left, so their order decides the outcome. The verdict starts as a
 * refusal and turns into acceptance only at the last step. A parse can then yield a note, and the
 * notes become Spanish lines for the window, built by going back to the document for line numbers,
 * calls and repair details.
 */
#include "adif_import/record_parser.h"

#include <array>
#include <optional>

#include "search_export/adif_writer.h"
#include "store/bands.h"
#include "store/date_time_rules.h"
#include "store/text_cut.h"

namespace adif_import {
namespace {

// The match is exact, letter case included: "C4FM" is found in a list holding it, "c4fm" is not.
bool isOneOf(const QString& s, std::initializer_list<const char*> list) {
  for (const char* x : list)
    if (s == QLatin1StringView(x)) return true;
  return false;
}

}  // namespace

bool IsLdaExport(const QString& programName) { return programName.contains(QLatin1StringView("LdA")); }

bool IsOwnExport(const QString& programName) {
  return programName == QLatin1StringView(search_export::kAdifProgramName);
}

ParsedRecord ParseRecord(const AdifDocument& doc, const AdifRecord& record, const ParseOptions& opt) {
  ParsedRecord out;
  // Copied before the first return, so a refused record still tells that it was mended.
  out.mended = record.mended();
  if (record.repeatedKey) {
    out.missing = Missing::OneQso;
    return out;  // AdifError
  }

  // First occurrence of each field.
  std::array<const AdifField*, size_t(Tag::Count)> f{};
  for (const AdifField* field = doc.begin(record); field != doc.end(record); ++field)
    if (field->tag != Tag::Other && !f[size_t(field->tag)]) f[size_t(field->tag)] = field;
  // An absent field gives nullopt and leaves the earlier value alone; a present but empty one
  // gives an empty string, which overwrites it.
  auto get = [&](Tag t) -> std::optional<QString> {
    if (!f[size_t(t)]) return std::nullopt;
    return doc.value(*f[size_t(t)]).toString();
  };

  // A value that is one word (a callsign, band, mode, report, date, time) is read without the
  // blanks another program left around it: " LU1ABC " is LU1ABC, for duplicates, provinces and
  // uploads alike.
  auto word = [&](Tag t) -> std::optional<QString> {
    if (!f[size_t(t)]) return std::nullopt;
    return doc.value(*f[size_t(t)]).trimmed().toString();
  };

  ImportQso& q = out.qso;
  QString propMode, fileMode;
  if (auto v = get(Tag::MySigInfo)) q.myPota = *v;
  if (auto v = get(Tag::SotaRef)) q.sota = *v;
  if (auto v = get(Tag::MySotaRef)) q.mySota = *v;
  if (auto v = get(Tag::SigInfo)) q.pota = *v;
  // Must follow the SIG_INFO and SOTA_REF reads: with an option on, NAME replaces what they
  // stored. With both options on, the same text goes to both references.
  if (auto v = get(Tag::Name)) {
    if (opt.potaOption) q.pota = v->toUpper();
    if (opt.sotaOption) q.sota = v->toUpper();
  }
  // Locators are trimmed before their cut so a leading blank costs no character.
  if (auto v = get(Tag::Gridsquare)) q.grid = v->trimmed();
  if (auto v = get(Tag::MyGridsquare)) q.myGrid = v->trimmed();
  if (opt.ldaExport)
    if (auto v = word(Tag::QslRcvd)) q.ldaStatus = *v;
  if (auto v = word(Tag::StationCallsign)) q.myCall = *v;
  if (auto v = word(Tag::Call)) q.station = *v;
  if (const AdifField* fd = f[size_t(Tag::QsoDate)]) {
    // "20240131" becomes "31/01/2024". A present but empty field becomes "//", which is not empty,
    // so it goes to the date check below and is not reported as missing.
    const QStringView v = doc.value(*fd).trimmed();
    q.date.reserve(10);
    q.date.append(v.mid(6, 2)).append(u'/').append(v.mid(4, 2)).append(u'/').append(v.left(4));
  }
  if (const AdifField* ft = f[size_t(Tag::TimeOn)]) {
    // "143025" becomes "14:30"; the seconds are dropped.
    const QStringView v = doc.value(*ft).trimmed();
    q.time.reserve(5);
    q.time.append(v.left(2)).append(u':').append(v.mid(2, 2));
  }
  if (auto v = word(Tag::Band)) q.band = *v;
  if (auto v = word(Tag::Freq)) q.frequency = *v;
  if (auto v = word(Tag::RstSent)) q.reportSent = *v;
  if (auto v = word(Tag::RstRcvd)) q.reportReceived = *v;
  if (auto v = word(Tag::Operator)) q.op = *v;
  if (auto v = word(Tag::Mode)) {
    // fileMode keeps the mode as the file wrote it, because q.mode may be rewritten below and the
    // propagation pairs are matched on the original.
    q.mode = fileMode = *v;
    if (isOneOf(q.mode, {"DIGITALVOICE", "C4FM", "DMR", "VOI", "DSTAR", "FREEDV"}))
      q.mode = QStringLiteral("DVoice");
    // Changing SAT here keeps an LdA record out of the general satellite step further down, so its
    // satellite name is not filled in there.
    if (opt.ldaExport && q.mode.compare(QLatin1StringView("SAT"), Qt::CaseInsensitive) == 0)
      q.mode = QStringLiteral("FM");
  }
  if (auto v = word(Tag::PropMode)) propMode = *v;
  // The remarks keep their letter case while the references are uppercased. Like NAME above,
  // COMMENT replaces the references read earlier from their own fields.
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
  // Other programs' satellite mode; this program's own mode "Sat" comes back as it was.
  if (!opt.ownExport && q.mode.compare(QLatin1StringView("SAT"), Qt::CaseInsensitive) == 0) {
    q.mode = QStringLiteral("FM");
    if (propMode.compare(QLatin1StringView("SAT"), Qt::CaseInsensitive) == 0 && q.satName.isEmpty())
      q.satName = QStringLiteral("Via Satelite");
  }
  // The default report must be chosen after the voice modes become DVoice and before the Echo and
  // DV IP names are set. VOI with ECH is DVoice here and gets 59; as "Echo IP" it would miss the
  // list and get 599.
  const QString report = isOneOf(q.mode, {"DVoice", "DATA", "FM", "SSB", "LSB", "USB"})
                             ? QStringLiteral("59")
                             : QStringLiteral("599");
  if (q.reportSent.isEmpty()) q.reportSent = report;
  if (q.reportReceived.isEmpty()) q.reportReceived = report;
  // The export writes three of the log book's modes as an ADIF mode and a propagation mode: the
  // pair reads back as that mode, so the QSO keeps it (and is found again as a duplicate).
  const auto isProp = [&](const char* p) { return propMode.compare(QLatin1StringView(p), Qt::CaseInsensitive) == 0; };
  // The original mode is compared since VOI and DIGITALVOICE are both DVoice by now and could not
  // be told apart. Example: INTERNET with DIGITALVOICE gives "DV IP", while INTERNET with VOI
  // stays DVoice.
  if (isProp("ECH") && fileMode == u"FM")
    q.mode = QStringLiteral("Echo");
  else if (isProp("ECH") && fileMode == u"VOI")
    q.mode = QStringLiteral("Echo IP");
  else if (isProp("INTERNET") && fileMode == u"DIGITALVOICE")
    q.mode = QStringLiteral("DV IP");
  // The status is filled only for LdA exports, so for other files it stays empty here. A value
  // other than Y or N is kept as read.
  if (q.ldaStatus == u"Y")
    q.ldaStatus = QStringLiteral("2");
  else if (q.ldaStatus == u"N")
    q.ldaStatus = QStringLiteral("1");
  if (q.myCall.isEmpty()) q.myCall = opt.typedOwnCall;

  // Validation.
  if (q.station.isEmpty() || q.date.isEmpty() || q.time.isEmpty()) {
    // Only the first lack is named, in the order call, date, time. Date and time are empty here
    // only when their field is absent, as their separators are appended even to an empty value.
    out.missing = q.station.isEmpty() ? Missing::Call : q.date.isEmpty() ? Missing::Date : Missing::Time;
    return out;  // AdifError
  }
  // A mode of blanks is no mode.
  if (propMode == u"SAT" && q.mode.trimmed().isEmpty()) {
    // Gives a satellite QSO without a mode a usable one before the missing-mode check below would
    // refuse it.
    q.mode = QStringLiteral("FM");
    if (q.satName.isEmpty()) q.satName = QStringLiteral("Satélite");
  }
  // The cuts come after the last mode translation, so the limits hold for the final names; "Echo
  // IP" has exactly seven characters and fits.
  store::TruncateWhole(q.mode, 7);
  store::TruncateWhole(q.band, 9);
  store::TruncateWhole(q.myCall, 20);
  store::TruncateWhole(q.station, 20);
  store::TruncateWhole(q.reportSent, 3);
  store::TruncateWhole(q.reportReceived, 3);
  store::TruncateWhole(q.remarks, 100);
  store::TruncateWhole(q.op, 50);
  store::TruncateWhole(q.frequency, 10);
  store::TruncateWhole(q.myGrid, 6);
  store::TruncateWhole(q.grid, 6);
  // The log book takes a row without a mode for its header: such a QSO would never be seen.
  if (q.mode.trimmed().isEmpty()) {
    out.missing = Missing::Mode;
    return out;  // AdifError
  }
  // A record wrong in both date and time counts as a date error only, since this check returns
  // first.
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

// Lines keep this fixed order, and a counter at zero gives none, so a run without errors returns
// an empty list.
QStringList ErrorLines(const ErrorCounts& c) {
  QStringList lines;
  auto add = [&](int n, const char* what) {
    if (n > 0) lines << QStringLiteral("> ") + QString::number(n) + QLatin1StringView(what);
  };
  add(c.date, " error(es) Fecha");
  add(c.time, " error(es) QTR");
  add(c.bandFreq, " error(es) Banda/Frec.");
  add(c.adif, " error(es) ADIF.");
  add(c.mended, " QSO(s) con errores ADIF corregidos");
  return lines;
}

namespace {

// The verdict is looked at first; only an ADIF error goes on to the missing part, and one without
// a named lack gets the general text at the end.
QString refusal(const RecordNote& n) {
  switch (n.verdict) {
    case Verdict::DateError: return QStringLiteral("fecha no válida");
    case Verdict::TimeError: return QStringLiteral("hora no válida");
    case Verdict::Accepted: return {};
    case Verdict::AdifError: break;
  }
  switch (n.missing) {
    case Missing::Call: return QStringLiteral("falta CALL");
    case Missing::Date: return QStringLiteral("falta QSO_DATE");
    case Missing::Time: return QStringLiteral("falta TIME_ON");
    case Missing::Mode: return QStringLiteral("falta MODE");
    case Missing::OneQso: return QStringLiteral("CALL, QSO_DATE o TIME_ON repetido");
    case Missing::Nothing: break;
  }
  return QStringLiteral("error ADIF");
}

}  // namespace

std::optional<RecordNote> NoteOf(const AdifDocument& doc, qsizetype k, const ParsedRecord& parsed) {
  // A record whose value quotes a record end and another QSO is named too, with the calls.
  if (parsed.verdict != Verdict::Accepted || parsed.mended || !doc.quotedQsos(doc.records[size_t(k)]).isEmpty())
    return RecordNote{k, parsed.verdict, parsed.missing};
  return std::nullopt;
}

// The same options serve every record here, whereas a staging run lets its progress hook change
// them between records.
std::vector<RecordNote> WindowNotes(const AdifDocument& doc, const ParseOptions& options) {
  std::vector<RecordNote> notes;
  for (qsizetype k = 0; k < qsizetype(doc.records.size()); ++k)
    if (doc.isQso(doc.records[size_t(k)]))
      if (auto n = NoteOf(doc, k, ParseRecord(doc, doc.records[size_t(k)], options))) notes.push_back(*n);
  return notes;
}

QStringList NoteLines(const AdifDocument& doc, const std::vector<RecordNote>& notes) {
  QStringList lines;
  if (notes.empty()) return lines;
  // Built once for all notes, and only after the empty check, so a list without notes does not
  // need it.
  const LineNumbers lineNumbers(doc.text);
  auto name = [&](int id) { return id >= 0 ? doc.names[id] : QString(); };
  for (const RecordNote& n : notes) {
    const AdifRecord& r = doc.records[size_t(n.record)];
    QStringList what;
    if (n.verdict != Verdict::Accepted) what << QStringLiteral("no se carga, ") + refusal(n);
    if (r.lengthRecovered) what << QStringLiteral("largo de ") + name(r.noteName) + QStringLiteral(" corregido");
    if (r.byteCounts) what << QStringLiteral("largo de ") + name(r.bytesName) + QStringLiteral(" en bytes UTF-8");
    if (r.badLength) {
      QString spec = doc.skippedSpecifier(r).toString().simplified();
      // The shortened text is 27 characters plus three dots, so it fills the limit of 30 exactly.
      if (spec.size() > 30) spec = spec.left(27) + QStringLiteral("...");
      what << QStringLiteral("se omitió ") + spec;
    }
    if (r.split) what << QStringLiteral("sin <EOR> entre dos QSOs");
    if (r.unterminated) what << QStringLiteral("sin <EOR> al final");
    if (r.touched) what << QStringLiteral("leído junto a un largo corregido");
    if (r.inValue) what << QStringLiteral("leído de un valor de largo incorrecto");
    QString quoting;
    bool recordEnd = false;
    const QStringList quoted = doc.quotedQsos(r, &quoting, &recordEnd);
    if (!quoted.isEmpty()) {
      // Entries without a call are dropped only after the test on the whole list, so a quoted QSO
      // lacking its call is still reported, as fields of another QSO.
      QStringList calls = quoted;
      calls.removeAll(QString());
      const QString holds = quoting + (recordEnd ? QStringLiteral(" contiene <EOR> y ") : QStringLiteral(" contiene "));
      what << holds + (calls.isEmpty() ? QStringLiteral("campos de otro QSO")
                       : calls.size() == 1 ? QStringLiteral("el QSO de ") + calls[0]
                                           : QStringLiteral("los QSOs de ") + calls.join(u", "));
    }
    const AdifField* call = doc.find(r, Tag::Call);
    const QString callText = call && !doc.value(*call).trimmed().isEmpty() ? doc.value(*call).trimmed().toString()
                                                                           : QStringLiteral("sin CALL");
    if (r.repeatedKey) {
      // Every call the refused record holds, so that no QSO in it goes unnamed (one after an empty
      // first CALL too).
      QStringList calls;
      for (const AdifField* f = doc.begin(r); f != doc.end(r); ++f)
        if (f->tag == Tag::Call && !doc.value(*f).trimmed().isEmpty()) calls << doc.value(*f).trimmed().toString();
      // A single call already shown at the start of the line is not repeated. With an empty first
      // CALL and a later LU1ABC, the line may start with "sin CALL", and then LU1ABC is named
      // here.
      if (calls.size() > 1 || (calls.size() == 1 && calls[0] != callText))
        what << QStringLiteral("contiene los QSOs de ") + calls.join(u", ");
    }
    // The reasons gathered above share one line, parted by semicolons; the call is cut to 20 only
    // for display, after the comparison with the full one.
    lines << QStringLiteral("   línea ") + QString::number(lineNumbers.lineOf(r.pos)) + QStringLiteral(", ") +
                 store::LeftWhole(callText, 20).toString() + QStringLiteral(": ") + what.join(QStringLiteral("; "));
  }
  return lines;
}

}  // namespace adif_import
