#include "main_window/satellite_entry.h"

#include "store/numeric_text.h"

namespace main_window {

SatelliteLabels LabelsForSatellite(const QString& uplinkBand, const QString& downlinkBand,
                                   const QString& mode, const QString& subTone, const QString& uplinkMHz) {
  return {QStringLiteral("Subida: ") + uplinkBand + u' ' + uplinkMHz, QStringLiteral("Bajada: ") + downlinkBand,
          QStringLiteral("Modo: ") + mode, QStringLiteral("SubTono: ") + subTone};
}

UplinkParts SplitUplink(const QString& subidaCaption) {
  QString u = subidaCaption;
  u.remove(QStringLiteral("Subida: "));
  const double bandNumber = store::Val(u);
  const qsizetype blank = u.indexOf(u' ');
  const QString rest = blank >= 0 ? u.mid(blank + 1) : u.left(7);

  UplinkParts p;
  const qsizetype dot = rest.indexOf(u'.');
  if (dot >= 0) {
    // Split at the point: 23 cm uplinks have four MHz digits.
    p.mhz = rest.left(dot).trimmed();
    p.khz = rest.mid(dot + 1).trimmed().left(3);
  } else {
    const QString f = rest.left(7);
    p.mhz = f.left(3);
    p.khz = f.right(3);
  }
  if (p.mhz.trimmed().isEmpty()) {
    if (bandNumber == 70) p = {QStringLiteral("435"), QStringLiteral("550")};
    else if (bandNumber == 2) p = {QStringLiteral("145"), QStringLiteral("550")};
    else p = {};
  }
  return p;
}

QString SatelliteModeFromLabel(const QString& modoCaption) {
  QString m = modoCaption;
  m.remove(QStringLiteral("Modo: "));
  if (m.startsWith(QStringLiteral("Modo:"))) m.remove(0, 5);
  return m.trimmed();
}

}  // namespace main_window
