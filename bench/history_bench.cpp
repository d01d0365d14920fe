// The history of sent messages: reading a history of 10 000 records, against reading its bytes
// alone, and searching it.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "history/history_file.h"
#include "platform/file_io.h"
#include "temp_dir.h"

namespace {

using wrenly::TSentRecord;

// A history as months of use make it: names, numbers, messages of a line or two.
const std::string& HistoryFile() {
  // The directory and the path are function statics, so the history is written once, on the first
  // call from any benchmark, and the directory stays until the program exits.
  static const wrenly::testing::TempDir dir;
  static const std::string path = [] {
    const std::string file = (dir / "history.csv").string();
    std::string text = std::string(wrenly::kHistoryHeader) + "\r\n";
    for (int i = 0; i < 10000; ++i) {
      char number[16];
      std::snprintf(number, sizeof number, "4477009%05d", i);
      // Every third record differs in its second field and every other record has an empty name.
      // Each message holds a CR LF and a non-ASCII letter, so the reader must handle line breaks
      // inside values and text beyond ASCII.
      text += wrenly::HistoryLine({"2026-12-13T10:02:07+01:00", i % 3 == 0 ? "KAPOW" : "CLICKATELL",
                                   number, i % 2 == 0 ? "Ann Lee" : "",
                                   "Reminder: your appointment, Tuesday at 10.\r\nŁukasz",
                                   "ID: 5b1c0e7a", "accepted"});
    }
    wrenly::ReplaceFileContents(file, text);
    return file;
  }();
  return path;
}

void LoadTenThousand(benchmark::State& State) {
  for (auto _ : State) {
    benchmark::DoNotOptimize(wrenly::LoadHistory(HistoryFile()));
  }
}

// The floor for LoadTenThousand: the same file read without parsing it into records.
void ReadTheBytesOnly(benchmark::State& State) {
  for (auto _ : State) {
    benchmark::DoNotOptimize(wrenly::ReadWholeFile(HistoryFile()));
  }
}

void SearchTenThousand(benchmark::State& State) {
  // Loaded once, before the timed loop, so only the matching is measured.
  const std::vector<TSentRecord> records = wrenly::LoadHistory(HistoryFile());
  for (auto _ : State) {
    int found = 0;
    for (const TSentRecord& record : records) {
      found += wrenly::HistoryMatches(record, "łukasz") ? 1 : 0;
    }
    // Handing over the count keeps the matching loop from being dropped as unused.
    benchmark::DoNotOptimize(found);
  }
}

}  // namespace

BENCHMARK(LoadTenThousand)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadTheBytesOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(SearchTenThousand)->Unit(benchmark::kMillisecond);
