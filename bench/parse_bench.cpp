// Parse end to end on about 10 MB of JSON and of TOML (90,000 entries), the
// JSON tape alone, and toml++'s own parse of the same TOML for the ratio.
//
// With VARNEL_BENCH_WRITE=DIR set, writes the inputs to DIR/bench.json and
// DIR/bench.toml and exits, for whole-process measurements.
#include <benchmark/benchmark.h>
#include <toml++/toml.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "inputs.h"
#include "model/limits.h"
#include "readers/json_tape.h"
#include "readers/parse.h"

namespace {

using namespace varnel;

const std::string& json() {
  static const std::string text = bench::jsonInput();
  return text;
}

// VARNEL_BENCH_TOML names a file to read instead, so that toml++ can be
// timed on exactly the file a whole-process run reads.
const std::string& tomlText() {
  static const std::string text = [] {
    const char* path = std::getenv("VARNEL_BENCH_TOML");
    if (path == nullptr) return bench::tomlInput();
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }();
  return text;
}

void report(benchmark::State& state, const std::string& input, std::size_t entries) {
  state.SetBytesProcessed(std::int64_t(state.iterations() * input.size()));
  state.SetItemsProcessed(std::int64_t(state.iterations() * entries));
  state.counters["MB"] = double(input.size()) / 1e6;
}

void JsonTapeAlone(benchmark::State& state) {
  std::size_t tokens = 0;
  for (auto _ : state) {
    config::JsonTape tape;
    config::readJsonTape(json(), {config::limits::nodes, config::limits::depth}, tape);
    tokens = tape.tokens.size();
    benchmark::DoNotOptimize(tokens);
  }
  report(state, json(), tokens);
}

void ParseFormat(benchmark::State& state, const char* name, const std::string& input) {
  std::size_t entries = 0;
  for (auto _ : state) {
    const config::Document doc = config::Parse(name, input);
    entries = doc.Entries.size();
    if (!doc.Valid) state.SkipWithError("input did not parse");
  }
  report(state, input, entries);
}

void ParseJson(benchmark::State& state) { ParseFormat(state, "bench.json", json()); }
void ParseToml(benchmark::State& state) { ParseFormat(state, "bench.toml", tomlText()); }

void TomlppAlone(benchmark::State& state) {
  for (auto _ : state) {
    toml::table table = toml::parse(tomlText());
    benchmark::DoNotOptimize(table.size());
  }
  report(state, tomlText(), 90000);
}

BENCHMARK(JsonTapeAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(ParseJson)->Unit(benchmark::kMillisecond);
BENCHMARK(TomlppAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(ParseToml)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (const char* dir = std::getenv("VARNEL_BENCH_WRITE")) {
    std::ofstream(std::string(dir) + "/bench.json", std::ios::binary) << json();
    std::ofstream(std::string(dir) + "/bench.toml", std::ios::binary) << tomlText();
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
