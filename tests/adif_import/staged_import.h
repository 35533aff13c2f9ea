#pragma once
// A file read and staged as the import window does it, with nothing stored before: the window's
// lines for its records and the staged rows.
#include <QByteArray>
#include <QStringList>
#include <vector>

#include "adif_import/record_parser.h"
#include "adif_import/staging.h"
#include "store/database.h"

namespace importtest {

struct StagedImport {
  adif_import::AdifDocument doc;
  adif_import::RunCounts counts;
  QStringList notes;   // the window's lines for the records
  QStringList staged;  // `columns` of the staged rows, "|" joined, in id order
};

inline StagedImport StageBytes(const QByteArray& bytes, const QString& columns) {
  using namespace adif_import;
  StagedImport out;
  out.doc = ReadAdifBytes(bytes);
  ParseOptions options;
  options.ownExport = IsOwnExport(out.doc.programName());
  StagingHooks hooks;
  hooks.findStored = [](const ImportQso&, int64_t, int64_t) { return std::vector<store::QsoMinute>{}; };
  hooks.province = [](const QString&) { return QString(); };
  out.counts = StageRecords(store::Db(), out.doc, options, "Log", hooks);
  out.notes = NoteLines(out.doc, out.counts.notes);
  store::Statement st = store::Db().prepare("SELECT " + columns + " FROM Tabla3 ORDER BY id");
  while (st.step()) {
    QStringList cols;
    for (int c = 0; c < st.columnCount(); ++c) cols << st.text(c);
    out.staged << cols.join(u'|');
  }
  return out;
}

}  // namespace importtest
