#include "adif_import/page_cache.h"

namespace adif_import {
namespace {

// In KiB, as "PRAGMA cache_size" takes a negative number: enough for a log file of a few hundred
// thousand QSOs and its indexes, given back when the import ends.
constexpr qint64 kImportCacheKiB = 128 * 1024;

}  // namespace

LargePageCache::LargePageCache(store::Database& db) : db_(db) {
  try {
    store::Statement st = db_.prepare(QStringLiteral("PRAGMA cache_size"));
    if (!st.step()) return;
    previous_ = st.integer(0);
    st.reset();
    if (previous_ < 0 && -previous_ >= kImportCacheKiB) return;
    db_.exec(QStringLiteral("PRAGMA cache_size=-%1").arg(kImportCacheKiB));
    changed_ = true;
  } catch (const store::DbError&) {
    // Only speed is lost.
  }
}

LargePageCache::~LargePageCache() {
  if (!changed_) return;
  try {
    db_.exec(QStringLiteral("PRAGMA cache_size=%1").arg(previous_));
  } catch (const store::DbError&) {
  }
}

}  // namespace adif_import
