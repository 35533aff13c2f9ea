#pragma once
// Asking the outside QSL-card program to draw a card for the QSO in the editor.
// The program lives in the folder "Cardos" of the user's home: Cardos.exe, its card designs
// in MisQSLs/*.qsl and the card images it writes in Salida/.
#include <QString>

namespace dialogs {

struct QslRequestFields {
  QString ownCall, otherCall, date, time, mode, band, reportSent, satellite, remarks;
};

// The program's folder (default: the home folder's "Cardos"); tests point it elsewhere.
QString QslProgramFolder();
void SetQslProgramFolder(const QString& folder);  // empty: back to the default

// The request as the program reads it: " Cardo$de=...$para=...$fecha=...$hora=...$modo=...
// $banda=...$reporte=...$sat=...$nota=...", the values as they stand.
QString QslRequestLine(const QslRequestFields& f);
// The card image the program writes: other call with "/" as "_", "_", the date's digits, ".jpg".
QString QslImageName(const QString& otherCall, const QString& date);
// A design line names the own station when it holds "SuCall=" and, with every "SuCall=" removed,
// equals the callsign exactly.
bool QslDesignLineMatches(const QString& line, const QString& ownCall);
// True when a design file of the designs folder names the own station. A missing folder or an
// unreadable file counts as no design.
bool HasQslDesign(const QString& designsFolder, const QString& ownCall);

// The editor's QSL button: checks the program and a design, starts the program with the request
// and offers to open the card image.
void RequestQslCard(const QslRequestFields& f);

}  // namespace dialogs
