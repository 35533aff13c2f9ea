/*
 * Writes a chosen satellite's data into caption texts and reads the uplink and the mode back out
 * of those captions. The two directions depend on each other: UplinkOfSatellite expects the prefix
 * and the blank between band and frequency that LabelsForSatellite puts there. Results are plain
 * values, and an uplink that cannot be used comes back as a user message in the problem field.
 */
#include "main_window/satellite_entry.h"

#include <QRegularExpression>

#include "store/bands.h"
#include "store/numeric_text.h"

namespace main_window {

SatelliteLabels LabelsForSatellite(const QString& uplinkBand, const QString& downlinkBand,
                                   const QString& mode, const QString& subTone, const QString& uplinkMHz) {
  return {QStringLiteral("Subida: ") + uplinkBand + u' ' + uplinkMHz, QStringLiteral("Bajada: ") + downlinkBand,
          QStringLiteral("Modo: ") + mode, QStringLiteral("SubTono: ") + subTone};
}

SatelliteUplink UplinkOfSatellite(const QString& satellite, const QString& subidaCaption) {
  QString u = subidaCaption;
  u.remove(QStringLiteral("Subida: "));
  // The first blank parts band from frequency: "70cm 435.100" gives "435.100". A caption without a
  // blank gives no frequency and band number 0, so it ends in the problem text.
  const qsizetype blank = u.indexOf(u' ');
  const QString frequency = blank >= 0 ? u.mid(blank + 1).trimmed() : QString();
  const QString tail = QStringLiteral(": el QSO no se guardó.");

  SatelliteUplink p;
  if (frequency.isEmpty()) {
    // The number leading the band name picks the default: "70cm" reads as 70, "2m" as 2.
    const double bandNumber = blank >= 0 ? store::Val(u.left(blank)) : 0;
    if (bandNumber == 70) p = {QStringLiteral("435"), QStringLiteral("550"), QStringLiteral("70cm"), {}};
    else if (bandNumber == 2) p = {QStringLiteral("145"), QStringLiteral("550"), QStringLiteral("2m"), {}};
    else p.problem = QStringLiteral("El satélite ") + satellite + QStringLiteral(" no tiene frecuencia de subida") + tail;
    return p;
  }
  // Whole MHz and up to three kHz digits: the MHz list and the kHz box hold no more than that.
  static const QRegularExpression kMhz(QStringLiteral("^(\\d{1,6})(?:\\.(\\d{0,3}))?$"));
  const QRegularExpressionMatch m = kMhz.match(frequency);
  if (!m.hasMatch()) {
    p.problem = QStringLiteral("La subida del satélite ") + satellite + QStringLiteral(" (") + frequency +
                QStringLiteral(") no es una frecuencia en MHz") + tail;
    return p;
  }
  // Going through a number drops leading zeros, so "0145" becomes "145"; six digits at most fit an
  // int.
  p.mhz = QString::number(m.captured(1).toInt());
  // The digits are a decimal fraction, so zeros are added on the right: "435.1" gives "100", "435"
  // gives "000".
  p.khz = m.captured(2).leftJustified(3, u'0');
  // When no band is found, mhz and khz stay filled beside the problem text, so a caller must test
  // problem and not whether mhz is empty.
  p.band = store::BandOfWholeMHz(p.mhz.toInt());
  if (p.band.isEmpty())
    p.problem = QStringLiteral("La subida del satélite ") + satellite + QStringLiteral(" (") + p.mhz + u'.' + p.khz +
                QStringLiteral(" MHz) no está en ninguna banda") + tail;
  return p;
}

QString SatelliteModeFromLabel(const QString& modoCaption) {
  QString m = modoCaption;
  m.remove(QStringLiteral("Modo: "));
  if (m.startsWith(QStringLiteral("Modo:"))) m.remove(0, 5);
  return m.trimmed();
}

}  // namespace main_window
