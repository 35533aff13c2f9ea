#pragma once
// The ADIF file of the search window's result rows, as bytes.
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <vector>

#include "search_export/adif_writer.h"
#include "search_export/result_rows.h"

namespace search_export {

// The writer's values of one result row (views into the row's text).
AdifQsoView QsoFromResultRow(const SearchResultRow& row);

struct AdifExport {
  bool ok = false;
  int badRow = 0;  // 1-based row whose date is no date (nothing is then written)
  QString badDate;
  QString error;   // a write failure
};

// Header, one line per row in the given order, then <EOF>, into the file at `path`: all or
// nothing, so a row that cannot be written or a failing disk leaves no file (an existing one
// is kept).
AdifExport WriteResultsAdifFile(const std::vector<SearchResultRow>& rows, const QString& path, bool commentAsQslmsg,
                                const QString& programVersion, const QDateTime& createdUtc);

}  // namespace search_export
