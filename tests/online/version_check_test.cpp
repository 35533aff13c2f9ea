// "Actualizaciones" and the help page, with the transfer and the shell scripted.
#include <gtest/gtest.h>

#include "common/test_env.h"
#include "online/fakes.h"
#include "online/service_urls.h"
#include "online/version_check.h"
#include "platform/text_file.h"
#include "platform/web_browser.h"

using namespace online;

namespace {
// Each test starts with its own program folder, recorded dialogs and a made-up maker address. The
// address and the transfer responder are shared outside the fixture, so TearDown has to undo both
// or the next test would inherit them.
struct VersionCheckTest : ::testing::Test {
  void SetUp() override { Services().maker = QStringLiteral("https://maker.test"); }
  void TearDown() override {
    // The responder keeps a pointer to this fixture and appends to its list, so it must be gone
    // before the fixture is destroyed.
    platform::SetTransferResponder(nullptr);
    ResetServices();
  }
  // Scripts the reply to every transfer from here on, until the next call replaces it; nullopt
  // plays a transfer that failed. The URLs asked for pile up in `fetched` across calls.
  void answer(std::optional<QByteArray> body) {
    platform::SetTransferResponder([this, body](const QString& url) {
      fetched << url;
      return body;
    });
  }
  testenv::TempProgramFolder folder;
  testenv::ScriptedDialogs dialogs;
  QStringList fetched;
};
}  // namespace

TEST_F(VersionCheckTest, MessageShowsTheWebLineAndTheVerdict) {
  struct Case { const char* body; const char* message; };
  // Against 2.1.28: 2.2.0 is newer and only its first line is shown; 2.0.30 is older, because the
  // middle number outranks the last (0 < 1, though 30 > 28); a word after 2.1.29 is shown but does
  // not spoil the comparison; a line without a version gets its own message.
  const Case cases[] = {
      {"2.1.28\r\n", "Su versión: 2.1.28\r\nen la Web: 2.1.28\r\n\r\nestá actualizado"},
      {"2.2.0\r\nnotas", "Su versión: 2.1.28\r\nen la Web: 2.2.0\r\n\r\ndebe actualizar!"},
      {"2.0.30", "Su versión: 2.1.28\r\nen la Web: 2.0.30\r\n\r\nestá actualizado"},
      {"2.1.29 nueva", "Su versión: 2.1.28\r\nen la Web: 2.1.29 nueva\r\n\r\ndebe actualizar!"},
      {"sin puntos", "No se puede leer la versión en la Web: sin puntos"},
  };
  for (const Case& c : cases) {
    // The whole list is compared below, so messages of the previous case would make this one fail.
    dialogs.messages.clear();
    answer(QByteArray(c.body));
    VersionCheck(QStringLiteral("2.1.28"));
    EXPECT_EQ(dialogs.messageTexts(), QStringList{QString::fromUtf8(c.message)}) << c.body;
    // The body is kept as it came plus one line end, even when no version could be read from it:
    // "2.2.0\r\nnotas" is stored with its second line.
    EXPECT_EQ(platform::ReadFileBytes(folder.file(QStringLiteral("webo.txt"))), QByteArray(c.body) + "\r\n");
  }
  EXPECT_EQ(fetched.value(0), QStringLiteral("https://maker.test/assets/dorudiz/version.dat"));
}

TEST_F(VersionCheckTest, NoConnectionAndTheSilentVariant) {
  answer(std::nullopt);
  VersionCheck(QStringLiteral("2.1.28"));
  EXPECT_EQ(dialogs.messageTexts(), QStringList{QString::fromUtf8("No parace haber conexión con internet!")});
  dialogs.messages.clear();
  // With true as second argument the check speaks only when there is something to update: silent
  // here on a failed transfer, and below on an equal version.
  VersionCheck(QStringLiteral("2.1.28"), true);
  answer(QByteArray("2.1.28"));
  VersionCheck(QStringLiteral("2.1.28"), true);
  EXPECT_TRUE(dialogs.messages.empty());
  answer(QByteArray("2.1.30"));
  VersionCheck(QStringLiteral("2.1.28"), true);
  EXPECT_TRUE(dialogs.messageTexts().value(0).endsWith(QStringLiteral("debe actualizar!")));
}

TEST_F(VersionCheckTest, HelpAndHomePagesOpenInTheBrowser) {
  OpenHelpPage();
  OpenHomePage();
  // Stops the test here if a call is missing, since the next lines index both entries.
  ASSERT_EQ(dialogs.shellCalls.size(), 2u);
  EXPECT_EQ(dialogs.shellCalls[0].args, QStringList{QStringLiteral("https://maker.test/ayuda")});
  EXPECT_EQ(dialogs.shellCalls[1].args, QStringList{QStringLiteral("https://maker.test/")});
}

TEST_F(VersionCheckTest, OverTheNetworkABrokenTransferIsNoConnectionAndAServerErrorIsSaid) {
  using Delivery = onlinetest::LoopbackServer::Delivery;
  // Without a responder the transfers really go over the network, here to the loopback server.
  platform::SetTransferResponder(nullptr);
  const QString noConnection = QString::fromUtf8("No parace haber conexión con internet!");
  struct Case { QByteArray status; QByteArray body; Delivery delivery; QString message; };
  std::vector<Case> cases;
  // The body announces a newer version, so a broken delivery taken for a good one would show "debe
  // actualizar!" instead of the connection message.
  for (const Delivery broken : onlinetest::LoopbackServer::kBrokenDeliveries)
    cases.push_back({"200 OK", "2.1.30\r\n", broken, noConnection});
  cases.push_back(
      {"404 Not Found", onlinetest::ServerErrorPage("404 Not Found"), Delivery::Whole,
       QString::fromUtf8("La Web respondió con un error (estado 404)")});
  for (const QByteArray& status : onlinetest::kServerErrorStatuses)
    cases.push_back({status, onlinetest::ServerErrorPage(status), Delivery::Whole,
                     QString::fromUtf8("La Web respondió con un error (estado %1)").arg(QString::fromLatin1(status.left(3)))});
  // The version file itself, whole, is read whatever the status it comes with.
  cases.push_back({"200 OK", "2.1.30\r\n", Delivery::Whole,
                   QString::fromUtf8("Su versión: 2.1.28\r\nen la Web: 2.1.30\r\n\r\ndebe actualizar!")});
  // An error status with a readable version still gives the normal verdict: the body decides, not
  // the 503.
  cases.push_back({"503 Service Unavailable", "2.1.28\r\n", Delivery::Whole,
                   QString::fromUtf8("Su versión: 2.1.28\r\nen la Web: 2.1.28\r\n\r\nestá actualizado")});
  const QString webo = folder.file(QStringLiteral("webo.txt"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status.toStdString() + " " + onlinetest::LoopbackServer::Name(c.delivery));
    // A new server for each case, so no page of an earlier one can answer; the maker address must
    // be set after it, from its base.
    onlinetest::LoopbackServer server;
    server.page(QStringLiteral("/assets/dorudiz/version.dat"), c.body, "text/html", c.status, c.delivery);
    Services().maker = server.base();
    // An older version planted beforehand tells a file left alone (still 1.0.0) from one
    // rewritten.
    ASSERT_TRUE(platform::WriteFileAtomically(webo, "1.0.0\r\n"));
    dialogs.messages.clear();
    VersionCheck(QStringLiteral("2.1.28"));
    EXPECT_EQ(dialogs.messageTexts(), QStringList{c.message});
    // Only the version file replaces the last one kept.
    const bool read = c.message.startsWith(QStringLiteral("Su versi"));
    EXPECT_EQ(platform::ReadFileBytes(webo), read ? c.body + "\r\n" : QByteArray("1.0.0\r\n"));
    // The silent check says nothing of a failure.
    dialogs.messages.clear();
    VersionCheck(QStringLiteral("2.1.28"), true);
    // One message for the whole 2.1.30 page, none for the equal version or for any failure.
    EXPECT_EQ(dialogs.messages.size(), c.message.endsWith(QStringLiteral("debe actualizar!")) ? 1u : 0u);
  }
}

TEST(Transfer, OpenUrlGivesOnlyWholePagesAndFetchPageKeepsErrorPagesWithTheirStatus) {
  using Delivery = onlinetest::LoopbackServer::Delivery;
  onlinetest::LoopbackServer server;
  server.page(QStringLiteral("/whole"), "#01/02/2024\r\nLU1AA\r\n", "text/plain");
  // Same text and same 200 status as /whole, so only the interrupted delivery can explain a
  // refusal.
  server.page(QStringLiteral("/cut"), "#01/02/2024\r\nLU1AA\r\n", "text/plain", "200 OK", Delivery::CutShort);
  server.page(QStringLiteral("/headers"), "#01/02/2024\r\nLU1AA\r\n", "text/plain", "200 OK", Delivery::HeadersOnly);
  server.page(QStringLiteral("/failing"), onlinetest::ServerErrorPage("502 Bad Gateway"), "text/html", "502 Bad Gateway");
  auto url = [&](const char* path) { return server.base() + QLatin1String(path); };
  EXPECT_EQ(platform::OpenURL(url("/whole")), QByteArray("#01/02/2024\r\nLU1AA\r\n"));
  // The first two arrive incomplete; /failing arrives whole and is refused for its 502.
  for (const char* path : {"/cut", "/headers", "/failing"}) {
    EXPECT_FALSE(platform::OpenURL(url(path))) << path;
  }
  // FetchPage forgives a bad status but not a missing body: a 200 whose content was cut gives no
  // page.
  for (const char* path : {"/cut", "/headers"}) EXPECT_FALSE(platform::FetchPage(url(path))) << path;
  const auto failing = platform::FetchPage(url("/failing"));
  // The result is dereferenced below, so an empty one must end the test here.
  ASSERT_TRUE(failing);
  EXPECT_EQ(failing->status, 502);
  EXPECT_EQ(failing->body, onlinetest::ServerErrorPage("502 Bad Gateway"));
}
