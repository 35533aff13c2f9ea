#pragma once
// A larger SQLite page cache for the one large transaction of an import: with the default cache
// the transaction spills dirty pages to the file and reads them back.
#include "store/database.h"

namespace adif_import {

class LargePageCache {
 public:
  explicit LargePageCache(store::Database& db);
  ~LargePageCache();
  LargePageCache(const LargePageCache&) = delete;
  LargePageCache& operator=(const LargePageCache&) = delete;

 private:
  store::Database& db_;
  qint64 previous_ = 0;
  bool changed_ = false;
};

}  // namespace adif_import
