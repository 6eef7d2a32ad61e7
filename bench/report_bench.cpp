// Building a report of a full workspace, each format: 500 .env documents of
// 500 entries (250,000 in all), indexed as the import indexes them.
//   Environments: one application in 500 environments. The documents share
//   their keys, some keys are missing from a few environments, some values
//   differ, and some are empty or tokens: about a third of the keys are
//   findings.
//   Disjoint: no key in common, so each of the 250,000 keys is a finding
//   missing from 499 files (the report outgrows what may be saved, 64 MiB).
// Target: at most 2 s each, with at most three times the report's size in
// memory at the peak. The counters show the report's size, the most memory
// in use during the build (beyond what was in use before it) and the ratio
// of the two; "Preview" builds only the first 262,145 bytes, as a preview.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "outputs/report.h"
#include "readers/parse.h"
#include "views/view_index.h"

namespace {

// Bytes in use on the heap, and the most since the last reset.
std::atomic<std::size_t> inUse{0}, peak{0};

void* counted(std::size_t size) {
  void* p = std::malloc(size == 0 ? 1 : size);
  if (p == nullptr) throw std::bad_alloc();
  const std::size_t now = inUse += malloc_usable_size(p);
  std::size_t seen = peak.load();
  while (now > seen && !peak.compare_exchange_weak(seen, now)) {
  }
  return p;
}

void uncounted(void* p) {
  if (p == nullptr) return;
  inUse -= malloc_usable_size(p);
  std::free(p);
}

}  // namespace

void* operator new(std::size_t size) { return counted(size); }
void* operator new[](std::size_t size) { return counted(size); }
void operator delete(void* p) noexcept { uncounted(p); }
void operator delete[](void* p) noexcept { uncounted(p); }
void operator delete(void* p, std::size_t) noexcept { uncounted(p); }
void operator delete[](void* p, std::size_t) noexcept { uncounted(p); }

namespace {

using namespace varnel;

constexpr int documentCount = 500;
constexpr int entriesPerDocument = 500;

// One environment's .env text. Key k of environment d is left out when
// k % 10 == 3 and (k + d) % 97 == 0, its value differs from the others' when
// k % 5 == 0, and every 50th key holds nothing and the next one a token.
std::string environment(int d, bool disjoint) {
  std::string text;
  for (int k = 0, written = 0; written < entriesPerDocument; ++k) {
    if (!disjoint && k % 10 == 3 && (k + d) % 97 == 0) continue;
    ++written;
    const std::string key = (disjoint ? "ENV" + std::to_string(d) + "_" : "") + "SERVICE_SETTING_" + std::to_string(k);
    std::string value = "value-" + std::to_string(k) + (k % 5 == 0 ? "-" + std::to_string(d) : "");
    if (k % 50 == 1) value = "";
    if (k % 50 == 2) value = "ghp_" + std::string(36, char('a' + k % 26));
    text += key + "=" + value + "\n";
  }
  return text;
}

const std::vector<config::Document>& workspace(bool disjoint) {
  static const auto make = [](bool apart) {
    std::vector<config::Document> docs;
    docs.reserve(documentCount);
    for (int d = 0; d < documentCount; ++d) {
      const std::string name = "/srv/env" + std::to_string(d) + "/.env";
      docs.push_back(config::Parse(name, environment(d, apart)));
      docs.back().ID = std::to_string(1000000 + d);
      config::indexForViews(docs.back());
    }
    return docs;
  };
  static const std::vector<config::Document> environments = make(false), apart = make(true);
  return disjoint ? apart : environments;
}

void Report(benchmark::State& state, bool disjoint, const std::string& format, std::size_t keep) {
  std::vector<const config::Document*> docs;
  for (const auto& d : workspace(disjoint)) docs.push_back(&d);
  const auto generated = std::chrono::sys_seconds{std::chrono::seconds{1700000000}};
  std::size_t size = 0, most = 0;
  for (auto _ : state) {
    const std::size_t before = inUse.load();
    peak = before;
    const std::string out = config::Export(docs, format, false, {}, generated, keep);
    most = std::max(most, peak.load() - before);
    size = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["size_MB"] = double(size) / 1e6;
  state.counters["peak_MB"] = double(most) / 1e6;
  state.counters["peak_per_size"] = double(most) / double(size);
}

void EnvironmentsTxt(benchmark::State& s) { Report(s, false, "txt", config::wholeReport); }
void EnvironmentsJson(benchmark::State& s) { Report(s, false, "json", config::wholeReport); }
void EnvironmentsHtml(benchmark::State& s) { Report(s, false, "html", config::wholeReport); }
void EnvironmentsPreviewJson(benchmark::State& s) { Report(s, false, "json", 262145); }
void DisjointTxt(benchmark::State& s) { Report(s, true, "txt", config::wholeReport); }
void DisjointJson(benchmark::State& s) { Report(s, true, "json", config::wholeReport); }
void DisjointHtml(benchmark::State& s) { Report(s, true, "html", config::wholeReport); }
void DisjointPreviewHtml(benchmark::State& s) { Report(s, true, "html", 262145); }

}  // namespace

BENCHMARK(EnvironmentsTxt)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(EnvironmentsJson)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(EnvironmentsHtml)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(EnvironmentsPreviewJson)->Unit(benchmark::kMillisecond);
BENCHMARK(DisjointTxt)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(DisjointJson)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(DisjointHtml)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(DisjointPreviewHtml)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
