#pragma once
// The ADIF file of the search window's result rows, as bytes.
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <vector>

#include "search_export/adif_writer.h"
#include "search_export/result_rows.h"

namespace search_export {

// The writer's values of one result row.
AdifQso QsoFromResultRow(const SearchResultRow& row);

struct AdifExport {
  QByteArray bytes;  // the whole file; empty when a row could not be written
  int badRow = 0;    // 1-based row whose date is no date, 0 when every row was written
  QString badDate;
};

// Header, one line per row in the given order, then <EOF>.
AdifExport BuildResultsAdif(const std::vector<SearchResultRow>& rows, bool commentAsQslmsg,
                            const QString& programVersion, const QDateTime& createdUtc);

}  // namespace search_export
