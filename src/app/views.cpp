// App's views: each call takes the current snapshot, then looks its files up
// and computes one page with no lock held, so imports, removals, clears and
// other views go on beside it. Indexes are built here, by the first view
// that needs one.
#include <algorithm>

#include "app/app.h"
#include "views/baseline.h"
#include "views/compare.h"

namespace varnel::app {

config::DocumentView App::Inspect(const std::string& id, const config::Query& query) const {
  const Snapshot files = snapshot();
  const LoadedFile* file = files->first(id);
  if (file == nullptr) throw OperationError(refusal::chooseLoadedFile);
  config::DocumentView view = config::Inspect(file->indexed(), query);
  // A reload or a removal may let the snapshot's file go before the view
  // is written out.
  view.Texts = files;
  return view;
}

namespace {

// The chosen files in workspace order, each once however often it is named.
std::vector<config::IndexedDocument> chosenFiles(const Workspace& files, const std::vector<std::string>& ids) {
  for (const std::string& id : ids) {
    if (files.first(id) == nullptr) throw OperationError(refusal::chooseLoadedFile);
  }
  std::vector<config::IndexedDocument> documents;
  for (const SharedFile& file : files) {
    if (std::find(ids.begin(), ids.end(), file->id()) != ids.end()) documents.push_back(file->indexed());
  }
  return documents;
}

}  // namespace

config::Comparison App::Compare(const config::Query& query, const std::optional<std::vector<std::string>>& chosen) const {
  const Snapshot files = snapshot();
  config::Comparison c = config::Compare(chosen ? chosenFiles(*files, *chosen) : files->indexed(), query);
  c.Texts = files;
  return c;
}

std::int64_t App::NextDifference(const config::Query& query, std::int64_t from, bool forward,
                                 const std::optional<std::vector<std::string>>& chosen) const {
  const Snapshot files = snapshot();
  return config::nextDifference(chosen ? chosenFiles(*files, *chosen) : files->indexed(), query, from, forward);
}

std::pair<const LoadedFile*, const LoadedFile*> App::baselineFiles(const Workspace& files, const std::string& actualID,
                                                                   const std::string& baselineID) {
  const LoadedFile* actual = files.last(actualID);
  const LoadedFile* baseline = files.last(baselineID);
  if (actual == nullptr || baseline == nullptr) throw OperationError(refusal::chooseLoadedPair);
  return {actual, baseline};
}

config::Comparison App::CompareBaseline(const std::string& actualID, const std::string& baselineID,
                                        const config::Query& query) const {
  const Snapshot files = snapshot();
  const auto [actual, baseline] = baselineFiles(*files, actualID, baselineID);
  const config::IndexedDocument a = actual->indexed(), b = baseline->indexed();
  try {
    config::Comparison c = config::Baseline(&a, &b, query);
    c.Texts = files;
    return c;
  } catch (const config::BaselineRefused& refused) {
    throw OperationError(refused.what());
  }
}

App::BaselinePair App::baselinePair(const std::string& actualID, const std::string& baselineID) const {
  const Snapshot files = snapshot();
  const auto [actual, baseline] = baselineFiles(*files, actualID, baselineID);
  const config::IndexedDocument a = actual->indexed(), b = baseline->indexed();
  if (const auto refused = config::validateBaseline(&a, &b)) throw OperationError(std::string(*refused));
  // Shared, so the pair outlives the snapshot: files never change once added.
  auto owner = [&files](const LoadedFile* file) {
    return *std::find_if(files->begin(), files->end(), [file](const SharedFile& held) { return held.get() == file; });
  };
  return {owner(actual), owner(baseline)};
}

}  // namespace varnel::app
