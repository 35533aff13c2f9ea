#pragma once
// Single-row searches of the main log.
#include <QString>
#include <cstdint>
#include <optional>

#include "store/database.h"

namespace store {

// The id of a QSO of log book `logName` with the same mode, band, own call and station whose
// date and time lie less than 10 minutes from `date` ("dd/mm/yyyy", "-" accepted) and `time`
// ("hh:mm" or "hh:mm:ss"); minutes are counted after cutting both moments to the whole minute,
// in either direction and across midnight. nullopt when there is none, the date is empty or
// unreadable, or the database fails.
std::optional<int64_t> FindDuplicateQso(const QString& logName, const QString& myCall, const QString& station,
                                        const QString& date, const QString& time, const QString& band,
                                        const QString& mode);

// The same search with its statement prepared once, for many checks on one connection.
class DuplicateQsoFinder {
 public:
  explicit DuplicateQsoFinder(Database& db);
  std::optional<int64_t> find(const QString& logName, const QString& myCall, const QString& station,
                              const QString& date, const QString& time, const QString& band,
                              const QString& mode);

 private:
  Statement st_;
};

// Whole minutes since a fixed origin for a day-first date and a time; nullopt when unreadable.
std::optional<int64_t> MinuteOfQso(const QString& date, const QString& time);

}  // namespace store
