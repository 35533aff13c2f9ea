#pragma once
// The ADIF file of the search window's result rows, as bytes.
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

#include "search_export/adif_writer.h"
#include "search_export/result_rows.h"

namespace search_export {

// The writer's values of one result row (views into the row's text).
AdifQsoView QsoFromResultRow(const SearchResultRow& row);

// A row left out of the file because the program's own import would refuse it, as the list shows it.
struct RefusedQso {
  QString date, time, call;
  ExportRefusal why = ExportRefusal::None;
};

struct AdifExport {
  bool ok = false;
  int written = 0;                  // QSO lines in the file
  std::vector<RefusedQso> refused;  // rows the import would refuse, in list order
  QString error;                    // a write failure
};

// Header, one line per row in the given order, then <EOF>, into the file at `path`. A row the
// import would refuse (RefusalOf) is left out and named in `refused`; the others are written. All
// or nothing on the disk: a failing write, or no row to write at all, leaves no file (an existing
// one is kept).
AdifExport WriteResultsAdifFile(const std::vector<SearchResultRow>& rows, const QString& path, bool commentAsQslmsg,
                                const QString& programVersion, const QDateTime& createdUtc);
// The same with the rows handed over one by one, in list order, by `eachRow` (which stops when
// its visitor returns false), as ResultListModel::forEachRow does.
using RowVisitor = std::function<bool(const SearchResultRow&)>;
AdifExport WriteResultsAdifFile(const std::function<void(const RowVisitor&)>& eachRow, const QString& path,
                                bool commentAsQslmsg, const QString& programVersion, const QDateTime& createdUtc);

// The lines about refused rows, as the import lists the records it refuses: each by callsign,
// date and time with `verdict` and the reason (the first `shown` of them; `total` when the list
// holds only the first of more).
QString RefusedQsosText(const std::vector<RefusedQso>& refused, int shown = 20,
                        const QString& verdict = QStringLiteral("no se exporta"), int64_t total = -1);

}  // namespace search_export
