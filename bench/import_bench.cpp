// Importing a full workspace: 500 JSON files of about 268 KB (128 MiB in all,
// 249,500 entries), and how long a Files call takes while that import runs.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "app/app.h"

namespace {

namespace fs = std::filesystem;
using namespace varnel;

constexpr int fileCount = 500;
constexpr int membersPerFile = 499;
constexpr std::size_t bytesPerFile = 268000;

// The files are written once per process, into a fresh temporary folder.
const std::string& workspaceFolder() {
  static const std::string folder = [] {
    std::string pattern = (fs::temp_directory_path() / "varnel-import-XXXXXX").string();
    const std::string dir = ::mkdtemp(pattern.data());
    // 268000 / 499 is 537 in integer division, minus 20 for the key, quotes and separators: 517
    // value bytes.
    const std::size_t valueBytes = bytesPerFile / membersPerFile - 20;
    for (int f = 0; f < fileCount; ++f) {
      std::string text = "{\n";
      for (int m = 0; m < membersPerFile; ++m) {
        text += "  \"key_" + std::to_string(m) + "\": \"" + std::string(valueBytes, char('a' + m % 26)) + "\"";
        text += m + 1 < membersPerFile ? ",\n" : "\n";
      }
      text += "}\n";
      // Makes every file exactly bytesPerFile long, so SetBytesProcessed below matches the bytes
      // on disk.
      text.resize(std::min(text.size(), bytesPerFile), ' ');
      std::ofstream(dir + "/file" + std::to_string(1000 + f) + ".json", std::ios::binary) << text;
    }
    // Runs at exit; workspaceFolder() then returns the already set static.
    std::atexit([] { fs::remove_all(workspaceFolder()); });
    return dir;
  }();
  return folder;
}

app::App freshApp() {
  // The callback always sets a failure message and returns no text.
  return app::App(storage::SettingsStore([](std::string& failure) -> std::optional<std::string> {
    failure = "benchmarks keep no settings";
    return std::nullopt;
  }));
}

void ImportFullWorkspace(benchmark::State& state) {
  const std::string& folder = workspaceFolder();
  std::size_t files = 0;
  for (auto _ : state) {
    // A new App per iteration, so each import starts from empty state; construction is timed with
    // it.
    app::App app = freshApp();
    files = app.LoadPaths({folder}).size();
  }
  // Checks only the last iteration's count.
  if (files != fileCount) state.SkipWithError("not every file was imported");
  state.SetBytesProcessed(std::int64_t(state.iterations() * fileCount * bytesPerFile));
  state.counters["files"] = double(files);
}

void FilesDuringImport(benchmark::State& state) {
  const std::string& folder = workspaceFolder();
  std::vector<double> micros;
  for (auto _ : state) {
    app::App app = freshApp();
    std::atomic<bool> done{false};
    // The import runs on its own thread while this thread times Files calls back to back until
    // done is set.
    std::thread import([&] {
      app.LoadPaths({folder});
      done = true;
    });
    while (!done) {
      const auto start = std::chrono::steady_clock::now();
      benchmark::DoNotOptimize(app.Files());
      micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    import.join();
  }
  std::sort(micros.begin(), micros.end());
  state.counters["calls"] = double(micros.size());
  // Percentiles index the sorted samples: with 1,000 calls, median is element 500 and p99 element
  // 990.
  state.counters["median_us"] = micros[micros.size() / 2];
  state.counters["p99_us"] = micros[micros.size() * 99 / 100];
  state.counters["max_us"] = micros.back();
}

void FilesOfFullWorkspace(benchmark::State& state) {
  // Loaded once before timing, so only Files on a finished workspace is measured.
  app::App app = freshApp();
  app.LoadPaths({workspaceFolder()});
  for (auto _ : state) benchmark::DoNotOptimize(app.Files());
}

// Three fixed iterations, since each one imports the whole workspace.
BENCHMARK(ImportFullWorkspace)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(FilesDuringImport)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(FilesOfFullWorkspace)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
