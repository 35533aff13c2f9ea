// Contest logging per keystroke and per QSO against contests of 1,000 to 100,000 QSOs: the
// worked-before check, the next serial, storing one QSO, and the partial-call check over master lists.
#include <benchmark/benchmark.h>

#include <QDir>

#include "contest/contest_rules.h"
#include "contest/contest_store.h"
#include "contest/super_check.h"
#include "platform/program_folder.h"
#include "store/database.h"

namespace {

const QString kContest = QStringLiteral("CQ WW DX");

// A fresh program folder with one contest of `count` QSOs (and a second contest of the same size).
void makeContest(int count) {
  // The database is closed before its folder is deleted, and the new folder is set before
  // store::Db() is called for the inserts.
  store::CloseDb();
  const QString dir = QStringLiteral("/tmp/tolvaran-bench/contest_%1").arg(count);
  QDir(dir).removeRecursively();
  QDir().mkpath(dir);
  platform::SetProgramFolder(dir);
  store::Database& db = store::Db();
  // One transaction spans both contests, so up to 200,000 QSOs and two headers are committed once,
  // after the loops.
  store::Transaction tx(db);
  const char* bands[] = {"160m", "80m", "40m", "20m", "15m", "10m"};
  const char* modes[] = {"SSB", "CW"};
  for (const QString& name : {kContest, QStringLiteral("Otro")}) {
    contest::AddContestRow(contest::ContestHeaderRow(name, contest::kIncremental));
    for (int i = 0; i < count; ++i) {
      contest::ContestRow r;
      // Mode and band both follow the parity of i: SSB falls on 160m, 40m and 15m, CW on 80m, 20m
      // and 10m.
      r.mode = modes[i % 2];
      r.band = bands[i % 6];
      r.myCall = "LU1XYZ";
      r.station = QStringLiteral("K%1AB").arg(i % 5000);
      // The minutes of two days, then the same again: i = 1500 gives 20241027 at 0100, i = 2880 is
      // back at 20241026, 0000.
      r.date = QStringLiteral("202410%1").arg(26 + (i / 1440) % 2);
      r.time = QStringLiteral("%1%2").arg((i / 60) % 24, 2, 10, QChar('0')).arg(i % 60, 2, 10, QChar('0'));
      r.sent = QString::number(i + 1);
      r.received = "5";
      r.contestName = r.lda = name;
      r.serialType = contest::kIncremental;
      contest::AddContestRow(r);
    }
  }
  tx.commit();
}

void BM_WorkedBefore(benchmark::State& state) {
  makeContest(int(state.range(0)));
  // There is a match at every size: i = 123 is K123AB in CW on 20m. Stations recur every 5,000
  // QSOs with the band two places on, so 10,000 QSOs still hold one match and 100,000 hold seven.
  for (auto _ : state) benchmark::DoNotOptimize(contest::ContestWorkedBefore(kContest, "K123AB", "CW", "20m"));
}
BENCHMARK(BM_WorkedBefore)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_NextSerial(benchmark::State& state) {
  makeContest(int(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(contest::NextContestSerial(kContest, "CW"));
}
BENCHMARK(BM_NextSerial)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_StoreQso(benchmark::State& state) {
  makeContest(int(state.range(0)));
  contest::ContestRow r;
  r.mode = "CW";
  r.band = "40m";
  r.myCall = "LU1XYZ";
  r.station = "LU2AA";
  r.date = "20241027";
  r.time = "2359";
  r.sent = "1";
  r.received = "5";
  r.contestName = r.lda = kContest;
  r.serialType = contest::kIncremental;
  // The argument is the size before the first call; the loop opens no transaction of its own, so
  // the calls are not grouped into one commit.
  for (auto _ : state) benchmark::DoNotOptimize(contest::AddContestRow(r));
}
BENCHMARK(BM_StoreQso)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_SuperCheckPartial(benchmark::State& state) {
  QStringList master;
  // Only the first character is a letter (i = 36 gives K636), so the text K5A occurs in no entry.
  for (int i = 0; i < state.range(0); ++i) master << QStringLiteral("%1%2%3").arg(QChar('A' + i % 26)).arg(i % 10).arg(i);
  for (auto _ : state) benchmark::DoNotOptimize(contest::SuperCheckPartial(QStringLiteral("K5A"), master));
}
BENCHMARK(BM_SuperCheckPartial)->Arg(2000)->Arg(50000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
