/*
 * Turns a page call, given as an operation name and a JSON argument list, into an App method call
 * and a JSON result. call finds the name in a static table, parses the list and checks its length
 * against the operation's arity. It then runs the entry, whose lambda decodes each argument
 * through Args and writes the result with JsonWriter. Args throws CallError on the first argument
 * of the wrong JSON type; that and any other exception comes back as a failed CallResult carrying
 * the message.
 */
#include "app/bindings.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>

#include "model/text.h"
#include "wire/document_json.h"
#include "wire/view_json.h"

namespace varnel::app {

namespace {

using Json = nlohmann::json;

// A call the table refuses before App is touched.
class CallError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The decoded argument list of one call.
class Args {
 public:
  // Holds references only, so the operation name and the list must outlive the Args.
  Args(std::string_view operation, const Json& list) : operation_(operation), list_(list) {}

  // True when the caller sent argument i; optional trailing arguments are tested with this before
  // they are read.
  bool given(std::size_t i) const { return i < list_.size(); }
  std::string text(std::size_t i) const { return as<std::string>(i, &Json::is_string, "a text"); }
  bool boolean(std::size_t i) const { return as<bool>(i, &Json::is_boolean, "a boolean"); }
  // Requires a JSON integer, then refuses unsigned values beyond the signed 64-bit range.
  std::int64_t whole(std::size_t i) const { return integer(at(i, &Json::is_number_integer, "an integer"), i, "an integer"); }

  std::vector<std::string> texts(std::size_t i) const {
    const Json& v = at(i, &Json::is_array, "a list of texts");
    std::vector<std::string> out;
    for (const Json& item : v) {
      // One non-text item refuses the whole list, and the message names the list's argument
      // number, not the item's position.
      if (!item.is_string()) wrongType(i, "a list of texts");
      out.push_back(item.get<std::string>());
    }
    return out;
  }

  // Only the members present change; "maskSensitive" and "recent" are
  // checked for their type like the rest but change nothing (App keeps the
  // mask on and never takes the recent list from the page).
  SettingsChange settingsChange(std::size_t i) const {
    const Json& v = at(i, &Json::is_object, "a settings object");
    // get<T> throws a JSON exception when a present member does not fit the field, and that
    // becomes the settings-object refusal; an absent member leaves its optional empty.
    auto read = [&]<typename T>(const char* key, std::optional<T>& field) {
      const Json* member = find(v, key);
      if (member == nullptr) return;
      try {
        field = member->get<T>();
      } catch (const Json::exception&) {
        wrongType(i, "a settings object");
      }
    };
    SettingsChange change;
    std::optional<bool> mask;
    std::optional<std::vector<std::string>> recent;
    read("theme", change.Theme);
    read("maskSensitive", mask);
    read("rememberRecent", change.RememberRecent);
    read("exportFormat", change.ExportFormat);
    read("recursive", change.Recursive);
    read("extendedReading", change.ExtendedReading);
    read("secretDetection", change.SecretDetection);
    read("recent", recent);
    return change;
  }

  // Like any decoded record: absent members are zero values, and a member of
  // the wrong JSON type (a fraction for a page, say) refuses the call.
  config::Query query(std::size_t i) const {
    const Json& v = at(i, &Json::is_object, "a query object");
    // Refuses the call when the member is present with the wrong type; an absent member gives null
    // and leaves the field at its zero value.
    auto member = [&](const char* key, bool (Json::*is)() const noexcept) -> const Json* {
      const Json* m = find(v, key);
      if (m != nullptr && !(m->*is)()) wrongType(i, "a query object");
      return m;
    };
    config::Query q;
    // For example, a page of 9223372036854775808 parses as unsigned, exceeds the signed maximum
    // and is refused, while -1 passes.
    if (const Json* m = member("page", &Json::is_number_integer)) q.Page = integer(*m, i);
    if (const Json* m = member("size", &Json::is_number_integer)) q.Size = integer(*m, i);
    if (const Json* m = member("search", &Json::is_string)) q.Search = m->get<std::string>();
    if (const Json* m = member("filter", &Json::is_string)) q.Filter = m->get<std::string>();
    if (const Json* m = member("reveal", &Json::is_boolean)) q.Reveal = m->get<bool>();
    return q;
  }

  // A member matched exactly, else without regard to letter case.
  static const Json* find(const Json& object, const std::string& key) {
    if (auto it = object.find(key); it != object.end()) return &*it;
    const std::string folded = config::foldCase(key);
    // Otherwise the first member, in the object's iteration order, whose folded key matches wins,
    // so keys differing only in case resolve to one of them.
    for (auto it = object.begin(); it != object.end(); ++it) {
      if (config::foldCase(it.key()) == folded) return &*it;
    }
    return nullptr;
  }

 private:
  const Json& at(std::size_t i, bool (Json::*is)() const noexcept, const char* what) const {
    // Relies on call's arity check, and on given for optional arguments, to keep i within the
    // list.
    const Json& v = list_[i];
    if (!(v.*is)()) wrongType(i, what);
    return v;
  }

  // A JSON integer as a signed 64-bit number; larger ones are refused, not wrapped.
  std::int64_t integer(const Json& number, std::size_t i, const char* what = "a query object") const {
    constexpr auto largest = std::uint64_t(std::numeric_limits<std::int64_t>::max());
    // Only unsigned numbers can exceed the limit; negative ones are stored as signed and go
    // straight to get.
    if (number.is_number_unsigned() && number.get<std::uint64_t>() > largest) wrongType(i, what);
    return number.get<std::int64_t>();
  }

  template <typename T>
  T as(std::size_t i, bool (Json::*is)() const noexcept, const char* what) const {
    return at(i, is, what).template get<T>();
  }

  [[noreturn]] void wrongType(std::size_t i, const char* what) const {
    // For example, a bad second argument to Inspect gives "argument 2 of Inspect must be a query
    // object".
    throw CallError("argument " + std::to_string(i + 1) + " of " + std::string(operation_) + " must be " + what);
  }

  std::string_view operation_;
  const Json& list_;
};

struct Operation {
  // Counts every argument, optional ones included; for Compare, arity 2 with optional 1 accepts
  // one or two arguments.
  std::size_t arity;
  // Decodes with Args, calls App and writes one JSON value; operations returning nothing write
  // null.
  std::function<void(App&, const Args&, config::JsonWriter&)> run;
  std::size_t optional = 0;  // how many of the last arguments may be left out
};

// Compare's list of chosen IDs, when the page sends one.
std::optional<std::vector<std::string>> chosenIDs(const Args& x, std::size_t i) {
  // Absence means every loaded file for Compare; an empty list that is sent is passed on as an
  // empty list, not as absence.
  if (!x.given(i)) return std::nullopt;
  return x.texts(i);
}

void writeSummaries(config::JsonWriter& w, const std::vector<config::Summary>& list) { config::writeJsonList(w, list); }

const std::map<std::string, Operation, std::less<>>& table() {
  // std::less<> lets call look up a string_view name without building a string; the map also gives
  // names its sorted order.
  static const std::map<std::string, Operation, std::less<>> operations = {
      {"LoadPaths", {1, [](App& a, const Args& x, auto& w) { writeSummaries(w, a.LoadPaths(x.texts(0))); }}},
      {"AddFiles", {0, [](App& a, const Args&, auto& w) { writeSummaries(w, a.AddFiles()); }}},
      {"AddFolder", {0, [](App& a, const Args&, auto& w) { writeSummaries(w, a.AddFolder()); }}},
      {"Files", {0, [](App& a, const Args&, auto& w) { writeSummaries(w, a.Files()); }}},
      {"Remove", {1, [](App& a, const Args& x, auto& w) { a.Remove(x.text(0)), w.null(); }}},
      {"Clear", {0, [](App& a, const Args&, auto& w) { a.Clear(), w.null(); }}},
      {"Reload", {1, [](App& a, const Args& x, auto& w) { writeSummaries(w, a.Reload(x.text(0))); }}},
      {"ReloadAll", {0, [](App& a, const Args&, auto& w) { writeSummaries(w, a.ReloadAll()); }}},
      {"GetSettings", {0, [](App& a, const Args&, auto& w) { storage::writeJson(w, a.GetSettings()); }}},
      {"SaveSettings", {1, [](App& a, const Args& x, auto& w) { a.SaveSettings(x.settingsChange(0)), w.null(); }}},
      {"ClearRecent", {0, [](App& a, const Args&, auto& w) { a.ClearRecent(), w.null(); }}},
      {"Inspect", {2, [](App& a, const Args& x, auto& w) { config::writeJson(w, a.Inspect(x.text(0), x.query(1))); }}},
      {"Compare",
       {2, [](App& a, const Args& x, auto& w) { config::writeJson(w, a.Compare(x.query(0), chosenIDs(x, 1))); }, 1}},
      {"NextDifference",
       {4,
        [](App& a, const Args& x, auto& w) {
          w.value(a.NextDifference(x.query(0), x.whole(1), x.boolean(2), chosenIDs(x, 3)));
        },
        1}},
      {"CompareBaseline",
       {3, [](App& a, const Args& x,
              auto& w) { config::writeJson(w, a.CompareBaseline(x.text(0), x.text(1), x.query(2))); }}},
      {"PreviewReport", {2, [](App& a, const Args& x, auto& w) { w.value(a.PreviewReport(x.text(0), x.boolean(1))); }}},
      {"PreviewBaselineReport",
       {3, [](App& a, const Args& x, auto& w) { w.value(a.PreviewBaselineReport(x.text(0), x.text(1), x.text(2))); }}},
      {"PreviewExample",
       {2, [](App& a, const Args& x, auto& w) { w.value(a.PreviewExample(x.text(0), x.boolean(1))); }}},
      {"SaveReport", {2, [](App& a, const Args& x, auto& w) { w.value(a.SaveReport(x.text(0), x.boolean(1))); }}},
      {"SaveReportTo",
       {5, [](App& a, const Args& x,
              auto& w) { w.value(a.SaveReportTo(x.text(0), x.boolean(1), x.text(2), x.boolean(3), x.boolean(4))); }}},
      {"SaveBaselineReportTo",
       {7,
        [](App& a, const Args& x, auto& w) {
          w.value(a.SaveBaselineReportTo(x.text(0), x.text(1), x.text(2), x.boolean(3), x.text(4), x.boolean(5),
                                         x.boolean(6)));
        }}},
      {"SaveExample", {2, [](App& a, const Args& x, auto& w) { w.value(a.SaveExample(x.text(0), x.boolean(1))); }}},
      {"SaveExampleTo",
       {4, [](App& a, const Args& x,
              auto& w) { w.value(a.SaveExampleTo(x.text(0), x.boolean(1), x.text(2), x.boolean(3))); }}},
      {"ChooseDestination", {1, [](App& a, const Args& x, auto& w) { w.value(a.ChooseDestination(x.text(0))); }}},
  };
  return operations;
}

std::string plural(std::size_t n) { return n == 1 ? "1 argument" : std::to_string(n) + " arguments"; }

std::string arityText(const Operation& op) {
  if (op.optional == 0) return plural(op.arity);
  return std::to_string(op.arity - op.optional) + " or " + plural(op.arity);
}

}  // namespace

CallResult Bindings::call(std::string_view name, std::string_view argumentsJson) const {
  const auto found = table().find(name);
  if (found == table().end()) return {false, "unknown operation " + std::string(name)};
  const Operation& op = found->second;

  Json list;
  try {
    // An empty argument text counts as an empty list, so operations with no arguments need not
    // send [].
    list = argumentsJson.empty() ? Json::array() : Json::parse(argumentsJson);
  } catch (const Json::exception&) {
    return {false, "arguments of " + std::string(name) + " are not valid JSON"};
  }
  if (!list.is_array()) return {false, "arguments of " + std::string(name) + " must be a list"};
  // For NextDifference with two arguments, 2 + 1 < 4, so the call is refused with "NextDifference
  // takes 3 or 4 arguments".
  if (list.size() > op.arity || list.size() + op.optional < op.arity) {
    return {false, std::string(name) + " takes " + arityText(op)};
  }

  std::string out;
  config::JsonWriter w(out);
  try {
    // Args is a temporary here, so its references to name and list stay valid for the whole run.
    op.run(app_, Args(name, list), w);
  } catch (const std::bad_alloc&) {
    return {false, "not enough memory"};
  } catch (const std::exception& e) {
    return {false, e.what()};
  }
  // Output is returned only on success; whatever the writer produced before a throw is dropped.
  return {true, std::move(out)};
}

std::vector<std::string> Bindings::names() {
  std::vector<std::string> out;
  for (const auto& [name, op] : table()) out.push_back(name);
  return out;
}

}  // namespace varnel::app
