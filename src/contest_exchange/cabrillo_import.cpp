#include "contest_exchange/cabrillo_import.h"

#include <QRegularExpression>
#include <algorithm>

#include "contest/contest_rules.h"
#include "contest_exchange/cabrillo_lines.h"
#include "platform/text_file.h"
#include "store/bands.h"
#include "store/database.h"

namespace contest_exchange {
namespace {

constexpr int kMaxField = 100;

// Words are parted by any white space, as the organisers' checkers part them: a no-break space
// between two fields must not join them into one.
QStringList words(const QString& line) {
  QStringList w;
  qsizetype start = -1;
  for (qsizetype i = 0; i <= line.size(); ++i) {
    const bool space = i == line.size() || line.at(i).isSpace();
    if (space && start >= 0) {
      w << line.mid(start, i - start);
      start = -1;
    } else if (!space && start < 0) {
      start = i;
    }
  }
  // Older exports wrote a 2 m line as "QSO:144000": the tag glued to the frequency.
  if (!w.isEmpty() && w.first().size() > 4 && w.first().startsWith(QLatin1String("QSO:"), Qt::CaseInsensitive)) {
    const QString rest = w.first().mid(4);
    w.first() = w.first().left(4);
    w.insert(1, rest);
  }
  return w;
}

// Cabrillo has one phone mode: a phone line is the contest's SSB or FM QSO with that station and
// band, so reading our own file back into the contest does not double its FM QSOs.
bool alreadyInContest(const contest::ContestRow& q, const QString& contestName) {
  if (contest::ContestQsoExists(q.myCall, q.station, q.date, contestName, q.band, q.mode)) return true;
  return q.mode == QLatin1String("SSB") &&
         contest::ContestQsoExists(q.myCall, q.station, q.date, contestName, q.band, QStringLiteral("FM"));
}

}  // namespace

bool IsCabrilloQsoLine(const QString& line) {
  const QStringList w = words(line);
  return !w.isEmpty() && w.first().compare(QLatin1String("QSO:"), Qt::CaseInsensitive) == 0;
}

CabrilloFields SplitCabrilloQsoLine(const QString& line) {
  CabrilloFields f;
  const QStringList w = words(line);
  const qsizetype n = w.size() - 1;  // words after the tag
  if (n < 8) return f;
  auto word = [&](int i) { return w.at(i).left(kMaxField); };
  for (int i = 1; i <= 5; ++i) f[i - 1] = word(i);
  if (n >= 10) {
    for (int i = 6; i <= 10; ++i) f[i - 1] = word(i);
  } else {
    f[5] = QStringLiteral("599");
    f[6] = word(6);
    f[7] = word(7);
    f[8] = QStringLiteral("599");
    f[9] = word(8);
  }
  return f;
}

QString BandFromCabrilloFrequency(const QString& freq) {
  bool ok = false;
  const double value = freq.toDouble(&ok);
  if (!ok || value <= 0) return {};
  // Cabrillo gives kHz below the VHF bands and the band's MHz designator from 50 MHz up.
  static const QList<int> designators = {50, 70, 144, 222, 432, 902};
  double mhz = value / 1000.0;
  if (value < 1000 && designators.contains(int(value)) && double(int(value)) == value) mhz = value;
  return store::GetBandFromMHz(QString::number(mhz, 'f', 3));
}

QString ModeFromCabrillo(const QString& mode) {
  const QString m = mode == QLatin1String("PH") ? QStringLiteral("SSB") : mode;
  if (m == QLatin1String("SSB") || m == QLatin1String("CW")) return m;
  return QStringLiteral("DG");
}

CabrilloImportPlan PlanCabrilloImport(const QString& fileText, const QString& ownCall) {
  CabrilloImportPlan plan;
  const QStringList lines = platform::SplitLines(fileText);
  const QString own = ownCall.toUpper();
  static const QRegularExpression dateLike(QStringLiteral("^[0-9]{4}-[0-9]{2}-[0-9]{2}$"));
  for (int i = 0; i < lines.size(); ++i) {
    const QString line = lines.at(i).toUpper();
    if (!IsCabrilloQsoLine(line)) continue;
    ++plan.qsoLines;
    const CabrilloFields f = SplitCabrilloQsoLine(line);
    auto stop = [&](CabrilloImportPlan::Outcome o) {
      plan.outcome = o;
      plan.badLine = i + 1;
      plan.badText = lines.at(i).trimmed();
      plan.qsos.clear();
      plan.skipped.clear();
      return plan;
    };
    if (f[4].isEmpty()) return stop(CabrilloImportPlan::Outcome::TooFewColumns);
    if (f[4] != own) {
      plan.badOwnCall = f[4];
      return stop(CabrilloImportPlan::Outcome::OtherOwnCall);
    }
    contest::ContestRow q;
    q.band = BandFromCabrilloFrequency(f[0]);
    q.date = QString(f[2]).remove(u'-');
    // Only what every export can write back: a band of the contest window, a real date and time.
    if (!contest::ContestBands().contains(q.band) || !dateLike.match(f[2]).hasMatch() || !IsCabrilloDate(q.date) ||
        !IsCabrilloTime(f[3])) {
      plan.skipped.push_back({i + 1, lines.at(i).trimmed()});
      continue;
    }
    q.mode = ModeFromCabrillo(f[1]);
    q.time = f[3];
    q.myCall = f[4];
    q.sent = f[6];
    q.station = f[7];
    q.received = f[9];
    // Only what the contest boxes take and every export writes back: a callsign and exchanges of
    // printable ASCII within the boxes' lengths ("LU1ÑA" or a zero-width space would be a broken
    // Cabrillo line and a "?" in the ADIF file). Read as the file has them: upper case turns a
    // "ß" into "SS".
    const CabrilloFields asWritten = SplitCabrilloQsoLine(lines.at(i));
    contest::ContestRow written = q;
    written.sent = asWritten[6];
    written.station = asWritten[7];
    written.received = asWritten[9];
    if (!FitsContestBoxes(q) || !FitsContestBoxes(written)) {
      plan.skipped.push_back({i + 1, lines.at(i).trimmed()});
      continue;
    }
    plan.qsos.push_back(q);
  }
  if (plan.qsoLines == 0) plan.outcome = CabrilloImportPlan::Outcome::NoQsoLines;
  return plan;
}

bool FitsContestBoxes(const contest::ContestRow& q) {
  return IsCabrilloWord(q.station) && q.station.size() <= contest::kContestCallLength && IsCabrilloWord(q.sent) &&
         q.sent.size() <= contest::kContestExchangeLength && IsCabrilloWord(q.received) &&
         q.received.size() <= contest::kContestExchangeLength;
}

QString CabrilloLineText(int line, const QString& text) {
  // A message box stays readable: a runaway line is cut.
  constexpr qsizetype kMax = 120;
  const QString shown = text.size() > kMax ? text.left(kMax) + QStringLiteral("…") : text;
  return QStringLiteral("línea %1: ").arg(line) + shown;
}

QString SkippedLinesMessage(const std::vector<SkippedCabrilloLine>& skipped) {
  QString text = QStringLiteral("QSOs no incluidos (banda, fecha, hora, corresponsal o intercambio no válidos):");
  const size_t shown = std::min<size_t>(skipped.size(), 20);
  for (size_t i = 0; i < shown; ++i) text += QStringLiteral("\r\n") + CabrilloLineText(skipped[i].line, skipped[i].text);
  if (skipped.size() > shown) text += QStringLiteral("\r\n... (%1 en total)").arg(skipped.size());
  return text;
}

CabrilloImportResult StoreCabrilloImport(const QString& contestName, const QString& serialType,
                                         const std::vector<contest::ContestRow>& qsos) {
  CabrilloImportResult r;
  store::Transaction t(store::Db());
  for (contest::ContestRow q : qsos) {
    // QSOs stored earlier in this import count as already there.
    if (alreadyInContest(q, contestName)) {
      ++r.repeated;
      continue;
    }
    q.contestName = contestName;
    q.lda = contestName;
    q.serialType = serialType;
    contest::AddContestRow(q);
    ++r.added;
  }
  t.commit();
  return r;
}

}  // namespace contest_exchange
