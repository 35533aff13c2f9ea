#include "search_export/window_fixture.h"

#include "platform/clock.h"

namespace setest {

WindowFixture::WindowFixture() {
  auto& link = search_export::MainLink();
  link.currentLogName = [this] { return logName; };
  link.setLogListVisible = [this](bool v) { logListVisible = v; };
  link.reloadLogList = [this] { ++reloads; };
  link.setProgressText = [this](const QString& t) { progress << t; };
  link.provinceOf = [](const QString& call) { return call.startsWith(QLatin1String("LU")) ? QStringLiteral("BA") : QString(); };
  platform::SetClockOverride(QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5), Qt::UTC), -3 * 3600);
}

WindowFixture::~WindowFixture() {
  search_export::MainLink() = search_export::MainWindowLink{};
  platform::SetClockOverride(std::nullopt);
}

}  // namespace setest
