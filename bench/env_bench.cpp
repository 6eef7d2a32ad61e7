// .env reading figures: a large generated file (lines per second), a chain
// of 50,000 variables each referencing the next, and 100,000 references to
// one variable in one value.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "readers/parse.h"

namespace {

using varnel::config::Parse;

// Records of eight values each, flattened as NAME_FIELD=value, with one
// reference line per record, one secret-looking key per record and a token
// shaped value every 50 records: about 90,000 lines for 10,000 records.
std::string largeFile(int records) {
  static const char* words[] = {"alpha", "beta", "gamma", "delta", "omega", "sigma", "kappa", "zeta"};
  // Fixed seed, so the generated text is identical on every run.
  std::mt19937 rnd(42);
  // Draws n characters from alphabet by modulo; it shares rnd with the record loop, so the order
  // of calls shapes all later values.
  auto pick = [&](const char* alphabet, int n) {
    std::string s;
    const std::string a(alphabet);
    for (int i = 0; i < n; ++i) s.push_back(a[rnd() % a.size()]);
    return s;
  };
  std::string out = "# generated benchmark input\n";
  // Nine lines per record plus the header: 10,000 records give 90,001 lines.
  for (int i = 0; i < records; ++i) {
    char id[16];
    // SERVICE_ plus six zero-padded digits and the terminator need 15 of the 16 bytes; indices up
    // to 999,999 fit.
    std::snprintf(id, sizeof id, "SERVICE_%06d", i);
    const std::string w = words[i % 8];
    std::string description;
    for (int k = 0; k < 12; ++k) description += (k ? " " : "") + std::string(words[rnd() % 8]);
    out += std::string(id) + "_HOST=" + w + "-" + std::to_string(i) + ".internal.example\n";
    // Always 1024..61023, e.g. i = 10 gives 1094.
    out += std::string(id) + "_PORT=" + std::to_string(1024 + (i * 7) % 60000) + "\n";
    out += std::string(id) + "_RATIO=" + std::to_string(double(rnd() % 100000000) / 1e6) + "\n";
    out += std::string(id) + "_ENABLED=" + (i % 3 == 0 ? "true" : "false") + "\n";
    out += std::string(id) + "_DESCRIPTION=\"" + description + "\"\n";
    out += std::string(id) + "_API_TOKEN=" + pick("abcdefghijklmnopqrstuvwxyz0123456789", 32) + "\n";
    out += std::string(id) + "_CALLBACK=https://" + w + ".example/hooks/" + std::to_string(i) +
           "?q=" + std::to_string(rnd() % 1000000000) + "\n";
    // Records 0, 50, 100, ... get ghp_ and 36 characters; the rest owner-i.
    out += std::string(id) + "_OWNER_KEY=" +
           (i % 50 == 0 ? "ghp_" + pick("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", 36) : "owner-" + std::to_string(i)) +
           "\n";
    // Refers to the same record's HOST and PORT lines written just above.
    out += std::string(id) + "_URL=${" + id + "_HOST}:${" + id + "_PORT}\n";
  }
  return out;
}

// Each name references the next, defined one line later; length 2 gives V100000=${V100001},
// V100001=${V100002}, V100002=end. Starting at 100000 keeps every name six digits long up to
// 50,000 links.
std::string referenceChain(int length) {
  std::string out;
  for (int i = 0; i < length; ++i) {
    out += "V" + std::to_string(100000 + i) + "=${V" + std::to_string(100001 + i) + "}\n";
  }
  out += "V" + std::to_string(100000 + length) + "=end\n";
  return out;
}

// Two lines: B, then A holding count unbraced references, e.g. count 3 gives A=$B$B$B.
std::string manyReferences(int count) {
  std::string out = "B=x\nA=";
  for (int i = 0; i < count; ++i) out += "$B";
  return out + "\n";
}

// kIsIterationInvariantRate multiplies lines by the iteration count and divides by elapsed time,
// giving lines per second.
void parseText(benchmark::State& state, const std::string& text, std::int64_t lines) {
  for (auto _ : state) {
    auto doc = Parse(".env", text);
    benchmark::DoNotOptimize(doc);
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(text.size()));
  state.counters["lines/s"] = benchmark::Counter(double(lines), benchmark::Counter::kIsIterationInvariantRate);
}

// Every generated line ends in a newline, so this equals the line count.
std::int64_t lineCount(const std::string& text) { return std::count(text.begin(), text.end(), '\n'); }

void BM_EnvLargeFile(benchmark::State& state) {
  // Static, so the text is built once, outside the timed loop.
  static const std::string text = largeFile(10000);
  parseText(state, text, lineCount(text));
}

void BM_EnvReferenceChain(benchmark::State& state) {
  static const std::string text = referenceChain(50000);
  parseText(state, text, lineCount(text));
}

void BM_EnvManyReferences(benchmark::State& state) {
  static const std::string text = manyReferences(100000);
  parseText(state, text, lineCount(text));
}

BENCHMARK(BM_EnvLargeFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EnvReferenceChain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EnvManyReferences)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
