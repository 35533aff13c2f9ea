// Reading the services' replies: XML references decoded in time linear in the reply, however
// hostile its text (a lookup reply is read on the window's thread), the lookup panel shown with a
// long reply, and every path that shows a reply page's text with a 10 MB page of nested elements.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QString>
#include <QTextDocumentFragment>

#include "awards/member_line.h"
#include "online/lda_check.h"
#include "online/lookup_result_window.h"
#include "online/replies.h"
#include "online/upload_console.h"
#include "platform/text_file.h"

namespace {

// N times "&" and no ";": every "&" starts a reference that never ends.
void BM_DecodeAmpersands(benchmark::State& state) {
  const QString text(qsizetype(state.range(0)), QLatin1Char('&'));
  for (auto _ : state) benchmark::DoNotOptimize(online::DecodeXmlEntities(text));
  state.SetComplexityN(state.range(0));
  state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_DecodeAmpersands)->RangeMultiplier(4)->Range(1 << 16, 1 << 20)->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

// References that run long before they fail: "&#x41" repeated, and one "&#" with a million digits.
void BM_DecodeUnendedReferences(benchmark::State& state) {
  const QString text = state.range(0) == 0 ? QStringLiteral("&#x41").repeated(1 << 18)
                                           : QStringLiteral("&#") + QString(1 << 20, QLatin1Char('1'));
  for (auto _ : state) benchmark::DoNotOptimize(online::DecodeXmlEntities(text));
  state.SetBytesProcessed(int64_t(state.iterations()) * text.size());
}
BENCHMARK(BM_DecodeUnendedReferences)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Well-formed references, one every few characters.
void BM_DecodeValidReferences(benchmark::State& state) {
  const QString text = QStringLiteral("G&#243;mez &amp; S&#xF6;hne ").repeated(1 << 15);
  for (auto _ : state) benchmark::DoNotOptimize(online::DecodeXmlEntities(text));
  state.SetBytesProcessed(int64_t(state.iterations()) * text.size());
}
BENCHMARK(BM_DecodeValidReferences)->Unit(benchmark::kMillisecond);

// The whole reading of an LdA lookup reply whose name holds 1 MB of "&".
void BM_LdaRecordFromHostileReply(benchmark::State& state) {
  const QString reply = QStringLiteral("<?xml version=\"1.0\"?><call>lu1aa</call><name>") +
                        QString(1 << 20, QLatin1Char('&')) + QStringLiteral("</name><grid>GF05</grid>");
  for (auto _ : state) benchmark::DoNotOptimize(online::LdaRecordFromReply(reply, QStringLiteral("LU1AA")));
}
BENCHMARK(BM_LdaRecordFromHostileReply)->Unit(benchmark::kMillisecond);

// An upload reply page (HTML, read as its visible text) of N times "&".
void BM_VisibleTextOfAmpersandPage(benchmark::State& state) {
  const QString page = QStringLiteral("<html><body>") + QString(qsizetype(state.range(0)), QLatin1Char('&')) +
                       QStringLiteral("</body></html>");
  for (auto _ : state) benchmark::DoNotOptimize(online::VisibleText(page));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_VisibleTextOfAmpersandPage)->RangeMultiplier(4)->Range(1 << 16, 1 << 20)->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

// What the window's thread does with an LdA lookup reply whose name holds N times "&" (640,000 made
// the window hang for half a minute when the whole name went into the panel): the record read, the
// panel filled, shown and drawn.
void BM_LookupPanelWithLongReply(benchmark::State& state) {
  const QString reply = QStringLiteral("<?xml version=\"1.0\"?><call>lu1aa</call><name>") +
                        QString(qsizetype(state.range(0)), QLatin1Char('&')) +
                        QStringLiteral("</name><grid>GF05</grid><email>a@b.ar</email>");
  online::Form33 panel;
  for (auto _ : state) {
    const online::LdaRecord rec = online::LdaRecordFromReply(reply, QStringLiteral("LU1AA"));
    panel.Label1->setText(rec.nameCopy);
    panel.Label2->setText(rec.emailCopy);
    panel.Label3->setText(rec.gridCopy);
    panel.Text1->setPlainText(rec.text);
    panel.show();
    benchmark::DoNotOptimize(panel.grab());
    state.PauseTiming();
    panel.hide();
    state.ResumeTiming();
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_LookupPanelWithLongReply)->RangeMultiplier(4)->Range(40000, 640000)->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

// A reply page of `bytes` bytes whose elements each open inside the last and never close: the
// markup that froze the window for 19 s at 352 KB (32,000 elements) when the toolkit parsed it.
// kind 0: blocks and inline elements, 1: tables in table cells, 2: entities between the tags.
QByteArray NestedPage(qsizetype bytes, int kind) {
  static const char* const kUnits[] = {"<div><b>x", "<table><tr><td>x", "<i>&aacute;&#233;&amp;"};
  QByteArray page = "<html><body>";
  const QByteArray unit(kUnits[kind]);
  page.reserve(bytes + 64);
  while (page.size() + unit.size() + 3 < bytes) page += unit;
  page += "OK!";
  return page;
}
constexpr qsizetype kTenMegabytes = 10 << 20;

// Each path that shows a reply's text, from the page's bytes as they arrive to the widget that
// shows it, on the window's thread: the bytes decoded, the text read, its words looked at, and
// the bounded line shown. Arg: the page's kind (NestedPage).
void BM_AccountTestReply(benchmark::State& state) {
  const QByteArray page = NestedPage(kTenMegabytes, int(state.range(0)));
  QLabel label;
  for (auto _ : state) {
    const QString text = online::VisibleText(platform::DecodeUtf8OrCp1252(page));
    if (online::IsServerErrorPage(200, online::HoldsServiceWords(text))) state.SkipWithError("no answer");
    label.setText(online::Shown(text));
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * page.size());
}
BENCHMARK(BM_AccountTestReply)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_UploadReply(benchmark::State& state) {
  const QByteArray page = NestedPage(kTenMegabytes, 0);
  online::UploadConsole console;
  for (auto _ : state) {
    const QString text = online::VisibleText(platform::DecodeUtf8OrCp1252(page));
    const online::UploadReplyVerdict v = online::ClassifyUploadReply(text, 200);
    if (!v.ldaLoaded) state.SkipWithError("reply not read");
    console.AppendUploadLogLine(v.red ? online::kRed : online::kDarkGreen, online::Shown(text));
    state.PauseTiming();
    console.clearLines();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * page.size());
}
BENCHMARK(BM_UploadReply)->Unit(benchmark::kMillisecond);

void BM_LdaCheckReply(benchmark::State& state) {
  const QByteArray page = NestedPage(kTenMegabytes, 0);
  QListWidget list;
  for (auto _ : state) {
    const QString text = online::VisibleText(platform::DecodeUtf8OrCp1252(page));
    list.addItem(online::ReadLdaCheckReply(text, 1, QStringLiteral("LU2XX"), 200).line);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * page.size());
}
BENCHMARK(BM_LdaCheckReply)->Unit(benchmark::kMillisecond);

void BM_MembersReply(benchmark::State& state) {
  const QByteArray page = NestedPage(kTenMegabytes, 0);
  QListWidget list;
  for (auto _ : state) {
    const QString text = awards::ReplyBodyText(platform::DecodeUtf8OrCp1252(page));
    list.addItem(online::Shown(awards::LdaMemberLine(text)));
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * page.size());
}
BENCHMARK(BM_MembersReply)->Unit(benchmark::kMillisecond);

// The reading before and now on the same small nested pages (Arg: bytes), in one run: the
// toolkit's parse grows much faster than the page, the reading with it.
void BM_ToolkitParseNested(benchmark::State& state) {
  const QString page = QString::fromUtf8(NestedPage(state.range(0), 0));
  for (auto _ : state) benchmark::DoNotOptimize(QTextDocumentFragment::fromHtml(page).toPlainText());
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ToolkitParseNested)->Arg(16 << 10)->Arg(32 << 10)->Arg(64 << 10)->Unit(benchmark::kMillisecond);

void BM_ReadNested(benchmark::State& state) {
  const QString page = QString::fromUtf8(NestedPage(state.range(0), 0));
  for (auto _ : state) benchmark::DoNotOptimize(online::VisibleText(page));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ReadNested)->Arg(16 << 10)->Arg(32 << 10)->Arg(64 << 10)->Arg(1 << 20)->Arg(kTenMegabytes)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
