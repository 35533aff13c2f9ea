#pragma once
// The contest window's file commands and the analysis window's opener. Each takes what the
// contest window shows (contest name, own callsign, serial type); none lets an error out.
#include <QDateTime>
#include <QString>
#include <functional>

class QWidget;

namespace contest_exchange {

// "Exportar Cabrillo": the QSO lines into the header dialog, shown modal.
void ExportCabrillo(const QString& contestName, const QString& ownCall);
// "Exportar ADIF".
void ExportContestAdif(const QString& contestName, const QString& ownCall);
// "Importar Cabrillo FT4/FT8": returns the number of QSOs added (the contest window then reloads
// its list and count).
int ImportCabrilloFt8(const QString& contestName, const QString& ownCall, const QString& serialType);
// "Análisis de Concurso" of the main window.
void anacal_Click();

// UTC "now" for the ADIF timestamp: local time minus the UTC offset setting. Replaceable in tests.
using UtcNowSource = std::function<QDateTime()>;
void SetUtcNowSource(UtcNowSource source);

}  // namespace contest_exchange
