#include "adif_import/page_cache.h"

namespace adif_import {
namespace {

// In KiB, as "PRAGMA cache_size" takes a negative number: enough for a log file of a few hundred
// thousand QSOs and its indexes, given back when the import ends.
constexpr qint64 kImportCacheKiB = 128 * 1024;

qint64 pragma(store::Database& db, const char* name) {
  store::Statement st = db.prepare(QStringLiteral("PRAGMA ") + QLatin1StringView(name));
  return st.step() ? st.integer(0) : 0;
}

}  // namespace

LargePageCache::LargePageCache(store::Database& db) : db_(db) {
  try {
    previous_ = pragma(db_, "cache_size");
    if (previous_ < 0 && -previous_ >= kImportCacheKiB) return;
    // A file the cache holds whole, with room for what the import adds, gains nothing, and
    // changing the cache costs: it is emptied when made smaller again, and filled anew.
    const qint64 pageBytes = pragma(db_, "page_size");
    const qint64 cacheBytes = previous_ < 0 ? -previous_ * 1024 : previous_ * pageBytes;
    if (pragma(db_, "page_count") * pageBytes < cacheBytes / 2) return;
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
