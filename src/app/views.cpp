// App's views: each call looks its documents up and computes one page while
// holding the shared lock, so imports, removals and clears wait for it while
// other views run beside it.
#include <algorithm>

#include "app/app.h"
#include "config/baseline.h"
#include "config/compare.h"

namespace varnel::app {

config::DocumentView App::Inspect(const std::string& id, const config::Query& query) const {
  std::shared_lock lock(mu_);
  for (const auto& doc : docs_) {
    if (doc->ID == id) return config::Inspect(*doc, query);
  }
  throw OperationError(refusal::chooseLoadedFile);
}

config::Comparison App::Compare(const config::Query& query) const {
  std::shared_lock lock(mu_);
  std::vector<const config::Document*> documents;
  documents.reserve(docs_.size());
  for (const auto& doc : docs_) documents.push_back(doc.get());
  return config::Compare(documents, query);
}

std::pair<const config::Document*, const config::Document*> App::baselineFiles(const std::string& actualID,
                                                                               const std::string& baselineID) const {
  const config::Document* actual = nullptr;
  const config::Document* baseline = nullptr;
  for (const auto& doc : docs_) {
    if (doc->ID == actualID) actual = doc.get();
    if (doc->ID == baselineID) baseline = doc.get();
  }
  if (actual == nullptr || baseline == nullptr) throw OperationError(refusal::chooseLoadedPair);
  return {actual, baseline};
}

config::Comparison App::CompareBaseline(const std::string& actualID, const std::string& baselineID,
                                        const config::Query& query) const {
  std::shared_lock lock(mu_);
  const auto [actual, baseline] = baselineFiles(actualID, baselineID);
  try {
    return config::Baseline(actual, baseline, query);
  } catch (const config::BaselineRefused& refused) {
    throw OperationError(refused.what());
  }
}

App::BaselinePair App::baselinePair(const std::string& actualID, const std::string& baselineID) const {
  std::shared_lock lock(mu_);
  const auto [actual, baseline] = baselineFiles(actualID, baselineID);
  if (const auto refused = config::validateBaseline(actual, baseline)) throw OperationError(std::string(*refused));
  // Shared, so the pair outlives the lock: documents never change once added.
  auto owner = [this](const config::Document* doc) {
    return *std::find_if(docs_.begin(), docs_.end(), [doc](const auto& held) { return held.get() == doc; });
  };
  return {owner(actual), owner(baseline)};
}

}  // namespace varnel::app
