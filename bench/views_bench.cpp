// The three views on a full workspace, as the page calls them:
//   Compare of 500 documents holding 250,000 entries, one page of 40 rows
//   (target 100 ms), with the documents sharing their keys (one application
//   in 500 environments) and with no key in common (every row "missing");
//   Inspect of a 100,000-entry document with a search text (target 20 ms): a
//   .env file of 100,000 variables, and JSON of 99,990 entries (as close as
//   the JSON reader's node limit allows) with 20,000 diagnostics;
//   CompareBaseline of two 100,000-entry documents (target 100 ms).
// Documents are parsed from generated text and indexed as the import does.
// The "Unindexed" runs show what each call would cost without the index the
// import keeps; "Encoded" runs add the JSON the page receives.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "readers/parse.h"
#include "views/baseline.h"
#include "views/compare.h"
#include "views/inspect.h"
#include "views/view_index.h"
#include "wire/view_json.h"

namespace {

using namespace varnel;

// A JSON object of `records` records of ten entries each (the record and
// nine leaves: text, numbers written in varying forms, a boolean, an empty
// text, a token under a secret-looking key, a URL). `variant` changes some
// values the way another environment would.
std::string records(int records, int variant, const std::string& prefix) {
  std::string out = "{";
  char buf[512];
  for (int i = 0; i < records; ++i) {
    const int v = (i % 7 == 0) ? variant : 0;
    std::snprintf(buf, sizeof buf,
                  "%s\"%s%05d\":{\"host\":\"svc-%d.internal\",\"port\":%d,\"ratio\":%s,\"enabled\":%s,"
                  "\"owner\":\"team-%d\",\"note\":\"\",\"api_token\":\"t%08dx%d\",\"retries\":%s,"
                  "\"callback\":\"https://hooks.example/%d\"}",
                  i ? "," : "", prefix.c_str(), i, i + v, 1024 + (i + v) % 60000, v % 2 ? "0.50" : "0.5",
                  (i + v) % 3 ? "true" : "false", i % 40, i, v, v % 3 ? "3.0" : "3", i);
    out += buf;
  }
  return out + "}";
}

config::Document indexed(const std::string& name, const std::string& text, const std::string& id) {
  config::Document doc = config::Parse(name, text);
  if (!doc.Valid) std::fprintf(stderr, "%s did not parse\n", name.c_str());
  doc.ID = id;
  config::indexForViews(doc);
  return doc;
}

// 500 documents of 500 entries each.
std::vector<config::Document> workspace(bool sharedKeys) {
  std::vector<config::Document> docs;
  for (int d = 0; d < 500; ++d) {
    const std::string prefix = sharedKeys ? "service_" : "env" + std::to_string(d) + "_service_";
    docs.push_back(indexed("env" + std::to_string(d) + ".json", records(50, d, prefix), std::to_string(1000 + d)));
  }
  return docs;
}

const std::vector<const config::Document*>& pointers(bool sharedKeys) {
  static const std::vector<config::Document> shared = workspace(true), disjoint = workspace(false);
  static const auto list = [](const std::vector<config::Document>& docs) {
    std::vector<const config::Document*> out;
    for (const auto& d : docs) out.push_back(&d);
    return out;
  };
  static const std::vector<const config::Document*> sharedList = list(shared), disjointList = list(disjoint);
  return sharedKeys ? sharedList : disjointList;
}

const config::Document& big() {
  // 9,999 records: the JSON reader's node limit counts the top-level object.
  static const config::Document doc = indexed("big.json", records(9999, 0, "service_"), "big");
  return doc;
}

// A .env pair of 100,000 variables each: the template has every other
// variable of the actual file plus variables of its own, all empty.
const config::Document& envFile(bool actual) {
  static const auto make = [](bool isActual) {
    std::string text;
    text.reserve(4 << 20);
    for (int i = 0; i < 100000; ++i) {
      const int n = isActual ? i : (i % 2 ? i : 100000 + i);
      text += "APP_SETTING_" + std::to_string(n) + "=";
      if (isActual) text += "value-" + std::to_string(i);
      text += '\n';
    }
    return indexed(isActual ? ".env" : ".env.example", text, isActual ? "actual" : "template");
  };
  static const config::Document a = make(true), t = make(false);
  return actual ? a : t;
}

// Times one view call; the counter shows how many items matched.
template <typename View>
void run(benchmark::State& state, View view) {
  std::int64_t total = 0;
  for (auto _ : state) {
    const auto result = view();
    total = result.Total;
    benchmark::DoNotOptimize(&result);
  }
  state.counters["total"] = double(total);
}

void Compare(benchmark::State& state, bool sharedKeys, config::Query query) {
  const auto& docs = pointers(sharedKeys);
  run(state, [&] { return config::Compare(docs, query); });
}

void CompareSharedKeys(benchmark::State& s) { Compare(s, true, {0, 40, "", "", false}); }
void CompareSharedKeysDifferent(benchmark::State& s) { Compare(s, true, {3, 40, "", "different", false}); }
void CompareSharedKeysSearch(benchmark::State& s) { Compare(s, true, {0, 40, "port", "", true}); }
void CompareDisjointKeys(benchmark::State& s) { Compare(s, false, {0, 40, "", "", false}); }
void CompareDisjointKeysLastPage(benchmark::State& s) { Compare(s, false, {6249, 40, "", "", false}); }

void CompareEncoded(benchmark::State& state) {
  const auto& docs = pointers(true);
  for (auto _ : state) {
    std::string out;
    config::JsonWriter w(out);
    config::writeJson(w, config::Compare(docs, {0, 40, "", "", false}));
    benchmark::DoNotOptimize(out.data());
  }
}

void Inspect(benchmark::State& state, const config::Document& doc, config::Query query) {
  run(state, [&] { return config::Inspect(doc, query); });
  state.counters["diagnostics"] = double(doc.Diagnostics.size());
}

void InspectSearch(benchmark::State& s) { Inspect(s, big(), {0, 100, "SERVICE_0999", "", false}); }
void InspectSearchRare(benchmark::State& s) { Inspect(s, big(), {0, 100, "service_04242.api", "", false}); }
void InspectWarnings(benchmark::State& s) { Inspect(s, big(), {50, 100, "token", "warnings", false}); }
void InspectEnvSearch(benchmark::State& s) { Inspect(s, envFile(true), {0, 100, "setting_4242", "", false}); }
void InspectSearchUnindexed(benchmark::State& s) {
  static const config::Document plain = [] {
    config::Document d = big();
    d.viewIndex.reset();
    return d;
  }();
  Inspect(s, plain, {0, 100, "SERVICE_0999", "", false});
}

void InspectEncoded(benchmark::State& state) {
  const config::Document& doc = big();
  for (auto _ : state) {
    std::string out;
    config::JsonWriter w(out);
    config::writeJson(w, config::Inspect(doc, {0, 100, "SERVICE_0999", "", false}));
    benchmark::DoNotOptimize(out.data());
  }
}

void Baseline(benchmark::State& state, config::Query query) {
  const config::Document& actual = envFile(true);
  const config::Document& baseline = envFile(false);
  run(state, [&] { return config::Baseline(&actual, &baseline, query); });
}

void BaselinePage(benchmark::State& s) { Baseline(s, {0, 100, "", "", false}); }
void BaselineMissingSearch(benchmark::State& s) { Baseline(s, {2, 100, "setting_1", "missing", false}); }
void BaselineAllRows(benchmark::State& state) {
  const config::Document& actual = envFile(true);
  const config::Document& baseline = envFile(false);
  for (auto _ : state) {
    const config::BaselineRows rows = config::baselineRows(actual, baseline);
    benchmark::DoNotOptimize(rows.rows.data());
  }
}

void IndexBigDocument(benchmark::State& state) {
  const config::Document& doc = big();
  for (auto _ : state) benchmark::DoNotOptimize(config::buildViewIndex(doc));
}

BENCHMARK(CompareSharedKeys)->Unit(benchmark::kMillisecond);
BENCHMARK(CompareSharedKeysDifferent)->Unit(benchmark::kMillisecond);
BENCHMARK(CompareSharedKeysSearch)->Unit(benchmark::kMillisecond);
BENCHMARK(CompareDisjointKeys)->Unit(benchmark::kMillisecond);
BENCHMARK(CompareDisjointKeysLastPage)->Unit(benchmark::kMillisecond);
BENCHMARK(CompareEncoded)->Unit(benchmark::kMillisecond);
BENCHMARK(InspectSearch)->Unit(benchmark::kMillisecond);
BENCHMARK(InspectSearchRare)->Unit(benchmark::kMillisecond);
BENCHMARK(InspectWarnings)->Unit(benchmark::kMillisecond);
BENCHMARK(InspectEnvSearch)->Unit(benchmark::kMillisecond);
BENCHMARK(InspectSearchUnindexed)->Unit(benchmark::kMillisecond);
BENCHMARK(InspectEncoded)->Unit(benchmark::kMillisecond);
BENCHMARK(BaselinePage)->Unit(benchmark::kMillisecond);
BENCHMARK(BaselineMissingSearch)->Unit(benchmark::kMillisecond);
BENCHMARK(BaselineAllRows)->Unit(benchmark::kMillisecond);
BENCHMARK(IndexBigDocument)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
