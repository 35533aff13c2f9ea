// Reading the services' replies: XML references decoded in time linear in the reply, however
// hostile its text (a lookup reply is read on the window's thread), and the lookup panel shown
// with a long reply.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QString>

#include "online/lookup_result_window.h"
#include "online/replies.h"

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

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
