#include "adif_import/loader.h"

#include <QDate>

namespace adif_import {
namespace {

inline QString text(const QString& v) { return v.isNull() ? QStringLiteral("") : v; }

// Plain digit groups of a text split at `sep`; false when a part is not 1..4 digits.
bool parts(const QString& s, QChar sep, qsizetype minParts, qsizetype maxParts, QList<int>* out) {
  const QList<QStringView> list = QStringView(s).trimmed().split(sep);
  if (list.size() < minParts || list.size() > maxParts) return false;
  for (QStringView p : list) {
    if (p.isEmpty() || p.size() > 4) return false;
    int v = 0;
    for (QChar c : p) {
      if (c < u'0' || c > u'9') return false;
      v = v * 10 + (c.unicode() - u'0');
    }
    out->append(v);
  }
  return true;
}

QString foldDigitalVoice(const QString& mode) {
  for (const char* m : {"DIGITALVOICE", "C4FM", "DMR", "VOI", "DSTAR", "FREEDV"})
    if (mode == QLatin1StringView(m)) return QStringLiteral("DVoice");
  return mode;
}

struct StagedRow {
  QString mode, band, myCall, station, date, time, rse, rsr, obs, op, frequency, myGrid, grid, lda, satName,
      province, dupe, sota, myPota, pota, mySota;
};

}  // namespace

QString FormatDate(const QString& date) {
  QString d = date;
  d.replace(u'-', u'/');
  QList<int> dmy;
  if (parts(d, u'/', 3, 3, &dmy)) {
    const QDate day(dmy[2], dmy[1], dmy[0]);
    if (day.isValid()) return day.toString(QStringLiteral("dd/MM/yyyy"));
  }
  return d;
}

QString FormatTime(const QString& time) {
  QList<int> hms;
  if (parts(time, u':', 2, 3, &hms) && hms[0] <= 23 && hms[1] <= 59 && (hms.size() < 3 || hms[2] <= 59))
    return QStringLiteral("%1:%2").arg(hms[0], 2, 10, QLatin1Char('0')).arg(hms[1], 2, 10, QLatin1Char('0'));
  return time;
}

int LeadingInt(const QString& s) {
  qsizetype i = 0;
  while (i < s.size() && s[i] == u' ') ++i;
  int v = 0;
  for (; i < s.size() && s[i] >= u'0' && s[i] <= u'9' && v < 100000000; ++i) v = v * 10 + (s[i].unicode() - u'0');
  return v;
}

QString ReplaceQuestion(int total, int duplicates) {
  return QStringLiteral("de ") + QString::number(total) + QStringLiteral(" QSOs hay ") +
         QString::number(duplicates) +
         QStringLiteral(" DUPlLICADOS\r\n\r\nLos desea Reemplazar?\r\n\r\nNota:\r\n"
                        "Se consideran DUPLICADOS los QSOs en un entorno de 10 minutos");
}

LoadResult LoadStagedQsos(store::Database& db, const QString& logName, bool replaceDuplicates,
                          const LoadHooks& hooks) {
  LoadResult result;
  store::Transaction tx(db);
  store::Statement read = db.prepare(QStringLiteral("SELECT * FROM Tabla3 ORDER BY [id]"));
  const int cMode = read.columnIndex("Modo"), cBand = read.columnIndex("Banda"),
            cMyCall = read.columnIndex("MyCall"), cStation = read.columnIndex("Estacion"),
            cDate = read.columnIndex("Fecha"), cTime = read.columnIndex("Hora"), cRse = read.columnIndex("RSE"),
            cRsr = read.columnIndex("RSR"), cObs = read.columnIndex("Obs"), cOp = read.columnIndex("Operador"),
            cFreq = read.columnIndex("Frecuencia"), cMyGrid = read.columnIndex("MiGrid"),
            cGrid = read.columnIndex("SuGrid"), cLda = read.columnIndex("LdA"),
            cSat = read.columnIndex("Nombre_Sat"), cProv = read.columnIndex("Argento"),
            cDupe = read.columnIndex("Dupe"), cSota = read.columnIndex("SOTA"), cMyPota = read.columnIndex("IOTA"),
            cPota = read.columnIndex("POTA"), cMySota = read.columnIndex("MYSOTA");
  store::Statement append = db.prepare(QStringLiteral(
      "INSERT INTO Tabla1 ([Modo], [Banda], [MyCall], [Estacion], [Fecha], [Hora], [RSE], [RSR], [Obs], "
      "[Operador], [Nombre Log], [Frecuencia], [MiGrid], [SuGrid], [LdA], [Nombre_Sat], [Argento], [SOTA], "
      "[IOTA], [POTA], [MYSOTA]) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"));
  store::Statement update = db.prepare(QStringLiteral(
      "UPDATE Tabla1 SET [Modo]=?, [Banda]=?, [MyCall]=?, [Estacion]=?, [Fecha]=?, [Hora]=?, [RSE]=?, "
      "[RSR]=?, [Obs]=?, [Operador]=?, [MiGrid]=?, [SuGrid]=?, [Frecuencia]=?, [LdA]=?, [Nombre_Sat]=?, "
      "[Argento]=?, [SOTA]=?, [IOTA]=?, [POTA]=?, [MYSOTA]=? WHERE [id]=?"));

  while (read.step()) {
    StagedRow r{read.text(cMode),   read.text(cBand),  read.text(cMyCall), read.text(cStation),
                read.text(cDate),   read.text(cTime),  read.text(cRse),    read.text(cRsr),
                read.text(cObs),    read.text(cOp),    read.text(cFreq),   read.text(cMyGrid),
                read.text(cGrid),   read.text(cLda),   read.text(cSat),    read.text(cProv).trimmed(),
                read.text(cDupe).trimmed(), read.text(cSota).trimmed(),    read.text(cMyPota).trimmed(),
                read.text(cPota).trimmed(), read.text(cMySota).trimmed()};
    const bool duplicate = r.dupe != u"VA";
    if (duplicate && !replaceDuplicates) continue;
    const QString date = FormatDate(r.date);
    const QString time = FormatTime(r.time);
    const QString lda = QString::number(LeadingInt(r.lda));
    if (duplicate) {
      update.reset();
      int i = 0;
      for (const QString& v : {r.mode, r.band, r.myCall, r.station, date, time, r.rse, r.rsr, r.obs, r.op,
                               r.myGrid, r.grid, r.frequency, lda, r.satName.trimmed(), r.province, r.sota,
                               r.myPota, r.pota, r.mySota})
        update.bind(++i, text(v));
      update.bind(++i, int64_t(r.dupe.toLongLong()));
      update.run();
      ++result.replaced;
    } else {
      append.reset();
      int i = 0;
      for (const QString& v : {foldDigitalVoice(r.mode), r.band, r.myCall, r.station, date, time, r.rse, r.rsr,
                               r.obs, r.op, logName, r.frequency, r.myGrid, r.grid, lda, r.satName.trimmed(),
                               r.province, r.sota, r.myPota, r.pota, r.mySota})
        append.bind(++i, text(v));
      append.run();
      result.lastAppendedId = db.lastInsertId();
      ++result.appended;
    }
    if (hooks.progress) hooks.progress(result.written());
    if (hooks.stopRequested && hooks.stopRequested()) {
      result.cancelled = true;
      break;
    }
  }
  read.reset();
  tx.commit();
  return result;
}

}  // namespace adif_import
