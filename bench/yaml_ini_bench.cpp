// Parse end to end on YAML and INI inputs of 10,000 records of 8 leaves
// (90,000 YAML entries with the records' own, 80,000 INI entries), in the
// shape of the peer comparison inputs: about 3 MB
// per format, and a 10 MB variant with longer descriptions. libfyaml's bare
// event pass over the same 10 MB of YAML is the yardstick for the YAML reader.
//
// With VARNEL_BENCH_DIR set, the 3 MB inputs are read from DIR/bench.yaml and
// DIR/bench.ini instead (as written by the peers' generator). With
// VARNEL_BENCH_WRITE=DIR set, writes the 10 MB inputs to DIR/bench10.yaml and
// DIR/bench10.ini and exits, for whole-process measurements.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "libfyaml_pass.h"
#include "readers/parse.h"

namespace {

using namespace varnel;

struct Random {
  std::uint64_t state = 42;
  std::uint64_t next() {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
  }
  std::string chars(std::string_view alphabet, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out.push_back(alphabet[next() % alphabet.size()]);
    return out;
  }
};

constexpr const char* words[] = {"alpha", "beta", "gamma", "delta", "omega", "sigma", "kappa", "zeta"};

// The eight leaves of record i as (key, YAML text, INI text).
struct Leaf {
  const char* key;
  std::string yaml, ini;
};

std::vector<Leaf> leaves(int i, Random& rnd, int descriptionWords) {
  const std::string w = words[i % 8];
  std::string description;
  for (int k = 0; k < descriptionWords; ++k) description += (k ? " " : "") + std::string(words[rnd.next() % 8]);
  char ratio[32];
  std::snprintf(ratio, sizeof ratio, "%.6f", double(rnd.next() % 100000000) / 1000000.0);
  const std::string token = rnd.chars("abcdefghijklmnopqrstuvwxyz0123456789", 32);
  const std::string callback =
      "https://" + w + ".example/hooks/" + std::to_string(i) + "?q=" + std::to_string(rnd.next() % 1000000000);
  const std::string owner =
      i % 50 == 0 ? "ghp_" + rnd.chars("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", 36) : "owner-" + std::to_string(i);
  const std::string host = w + "-" + std::to_string(i) + ".internal.example";
  const std::string port = std::to_string(1024 + (i * 7) % 60000);
  const std::string enabled = i % 3 == 0 ? "true" : "false";
  auto quoted = [](const std::string& s) { return "\"" + s + "\""; };
  return {{"host", quoted(host), host},
          {"port", port, port},
          {"ratio", ratio, ratio},
          {"enabled", enabled, enabled},
          {"description", quoted(description), description},
          {"api_token", quoted(token), token},
          {"callback", quoted(callback), callback},
          {"owner_key", quoted(owner), owner}};
}

constexpr int records = 10000;
constexpr std::size_t yamlEntries = records * 9;
constexpr std::size_t iniEntries = records * 8;

std::string generate(bool yaml, int descriptionWords) {
  Random rnd;
  std::string out;
  char name[32];
  for (int i = 0; i < records; ++i) {
    std::snprintf(name, sizeof name, "service_%06d", i);
    out += yaml ? std::string(name) + ":\n" : "[" + std::string(name) + "]\n";
    for (const Leaf& leaf : leaves(i, rnd, descriptionWords)) {
      out += yaml ? "  " + std::string(leaf.key) + ": " + leaf.yaml : std::string(leaf.key) + " = " + leaf.ini;
      out += "\n";
    }
  }
  return out;
}

std::string fileOr(const char* name, std::string generated) {
  const char* dir = std::getenv("VARNEL_BENCH_DIR");
  if (!dir) return generated;
  std::ifstream in(std::string(dir) + "/" + name, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// 12 description words match the peers' inputs; 125 make about 10 MB.
const std::string& yaml3() {
  static const std::string text = fileOr("bench.yaml", generate(true, 12));
  return text;
}
const std::string& yaml10() {
  static const std::string text = generate(true, 125);
  return text;
}
const std::string& ini3() {
  static const std::string text = fileOr("bench.ini", generate(false, 12));
  return text;
}
const std::string& ini10() {
  static const std::string text = generate(false, 125);
  return text;
}

void report(benchmark::State& state, const std::string& input, std::size_t items) {
  state.SetBytesProcessed(std::int64_t(state.iterations() * input.size()));
  state.SetItemsProcessed(std::int64_t(state.iterations() * items));
  state.counters["MB"] = double(input.size()) / 1e6;
}

void parse(benchmark::State& state, const char* name, const std::string& input, std::size_t entries) {
  for (auto _ : state) {
    const config::Document doc = config::Parse(name, input);
    if (!doc.Valid || doc.Entries.size() != entries) state.SkipWithError("input did not parse");
  }
  report(state, input, entries);
}

void ParseYaml(benchmark::State& state) { parse(state, "bench.yaml", yaml3(), yamlEntries); }
void ParseYaml10MB(benchmark::State& state) { parse(state, "bench.yaml", yaml10(), yamlEntries); }
void ParseIni(benchmark::State& state) { parse(state, "bench.ini", ini3(), iniEntries); }
void ParseIni10MB(benchmark::State& state) { parse(state, "bench.ini", ini10(), iniEntries); }

// libfyaml alone.
void LibfyamlEvents10MB(benchmark::State& state) {
  const std::string& input = yaml10();
  for (auto _ : state) benchmark::DoNotOptimize(bench::libfyamlEventPass(input));
  report(state, input, yamlEntries);
}

BENCHMARK(ParseYaml)->Unit(benchmark::kMillisecond);
BENCHMARK(ParseYaml10MB)->Unit(benchmark::kMillisecond);
BENCHMARK(LibfyamlEvents10MB)->Unit(benchmark::kMillisecond);
BENCHMARK(ParseIni)->Unit(benchmark::kMillisecond);
BENCHMARK(ParseIni10MB)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (const char* dir = std::getenv("VARNEL_BENCH_WRITE")) {
    std::ofstream(std::string(dir) + "/bench10.yaml", std::ios::binary) << yaml10();
    std::ofstream(std::string(dir) + "/bench10.ini", std::ios::binary) << ini10();
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
