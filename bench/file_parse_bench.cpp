// Parse alone on files given by name, the way a whole-process run reads
// them: for gen.py's inputs, the parse figures beside bench/peers.sh's
// whole-process ratios. Each file gets the end-to-end parse, and a .yaml
// file also libfyaml's bare event pass for the ratio to it.
//
// usage: file_parse_bench FILE... [--benchmark_* options]
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "libfyaml_pass.h"
#include "readers/parse.h"

namespace {

using namespace varnel;

struct Input {
  std::string path;
  std::string bytes;
};

void count(benchmark::State& state, const Input& input) {
  state.SetBytesProcessed(std::int64_t(state.iterations() * input.bytes.size()));
  state.counters["MB"] = double(input.bytes.size()) / 1e6;
}

void parseFile(benchmark::State& state, const Input& input) {
  for (auto _ : state) {
    const config::Document doc = config::Parse(input.path, input.bytes);
    if (!doc.Valid) state.SkipWithError("input did not parse");
    benchmark::DoNotOptimize(doc.Entries.size());
  }
  count(state, input);
}

void libfyamlAlone(benchmark::State& state, const Input& input) {
  for (auto _ : state) benchmark::DoNotOptimize(bench::libfyamlEventPass(input.bytes));
  count(state, input);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  std::vector<Input> inputs;
  for (int i = 1; i < argc; ++i) {
    std::ifstream in(argv[i], std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "file_parse_bench: cannot read %s\n", argv[i]);
      return 2;
    }
    inputs.push_back({argv[i], std::string(std::istreambuf_iterator<char>(in), {})});
  }
  for (const Input& input : inputs) {
    const std::string name(config::lastPathElement(input.path));
    benchmark::RegisterBenchmark(("Parse/" + name).c_str(), parseFile, input)->Unit(benchmark::kMillisecond);
    if (config::Format(input.path) == "yaml") {
      benchmark::RegisterBenchmark(("LibfyamlAlone/" + name).c_str(), libfyamlAlone, input)
          ->Unit(benchmark::kMillisecond);
    }
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
