/*
 * Tells whether a config value is plainly not a credential by trying a fixed, ordered table of RE2
 * patterns against it and returning the id of the first one that matches. nonCredentialFilter
 * trims and unquotes the value and answers "empty" itself when nothing is left. Otherwise it walks
 * the table using the compiled patterns from compiledFilters, whose array has the same order and
 * length as the table.
 */
#include "model/value_filters.h"

#include <re2/re2.h>

#include <array>
#include <memory>

#include "model/text.h"

namespace varnel::config {

namespace {

// One row of the table: the id handed back to callers, and the pattern source that is compiled
// once per thread.
struct ValueFilter {
  std::string_view id;
  const char* pattern;
};

// Order decides the id: "test" matches both placeholder-word and name, and placeholder-word comes
// first, so it wins. Patterns without ^ or $ match anywhere in the value, because the search is
// PartialMatch.
constexpr std::array filters = {
    ValueFilter{"placeholder-word",
                R"((?i)^(?:changeme|changethis|change[-_ ](?:me|this)|secret|password|passwd|pass|token|apikey|)"
                R"(api[-_]key|key|null|nil|none|undefined|empty|example|dummy|test|testing|sample|placeholder|)"
                R"(redacted|hidden|masked|todo|tbd|fixme|default|foo|bar|foobar|value|n/?a|-+|\?+|\.\.\.+|~)$)"},
    ValueFilter{"placeholder-marker",
                R"((?i)(?:changeme|change[-_ ]me|redacted|placeholder|example|dummy|replace[-_ ]?(?:me|with|this)|)"
                R"(insert[-_ ]|put[-_ ]your|enter[-_ ]your|^your[-_ ]|[-_ ]here$|fake|sample|not[-_ ]?set|)"
                R"(^<[^>]*>$|^\[[^\]]*\]$|^x{3,}|(?-i:x{5,}|X{5,})|\*{3,}|\x{2022}{3,}|^0{6,}$))"},
    ValueFilter{"template",
                R"(\$\{\{.*\}\}|\$\{[^}]*\}|\{\{.*\}\}|\{%.*%\}|%\([A-Za-z_][A-Za-z0-9_.-]*\)[sdr]|#\{[^}]*\}|)"
                R"(<%.*%>|^\$[A-Za-z_][A-Za-z0-9_]*$|^\$\([^)]*\)$|^@[A-Za-z_][A-Za-z0-9_]*@$)"},
    ValueFilter{"boolean", R"((?i)^(?:true|false|yes|no|on|off|y|n|enabled?|disabled?)$)"},
    ValueFilter{"number", R"(^[-+]?(?:[0-9][0-9_,]*)?\.?[0-9]+(?:[eE][-+]?[0-9]+)?$)"},
    ValueFilter{"version", R"(^[\^~>=<v]*[0-9]+(?:\.(?:[0-9]+|x|\*))+(?:[-+][0-9A-Za-z.-]+)?$)"},
    ValueFilter{"duration",
                R"((?i)^[0-9]+(?:\.[0-9]+)?\s*(?:ns|us|ms|s|secs?|seconds?|m|mins?|minutes?|h|hrs?|hours?|d|days?|)"
                R"(w|weeks?|y|years?)$|^P[0-9]+[YMWD](?:[0-9]+[YMWD])*(?:T(?:[0-9]+(?:\.[0-9]+)?[HMS])+)?$|)"
                R"(^PT(?:[0-9]+(?:\.[0-9]+)?[HMS])+$)"},
    ValueFilter{"file-path",
                R"((?i)^(?:~?/|\.\.?/|[a-z]:[\\/]|file:)|^[\w.-]+(?:/[\w.-]+)*\.(?:pem|key|crt|cer|der|p12|pfx|jks|)"
                R"(keystore|json|txt|env|ya?ml|toml|ini|conf|cfg|secret)$)"},
    ValueFilter{"email", R"(^[^@\s:/]+@[A-Za-z0-9-]+(?:\.[A-Za-z0-9-]+)+$)"},
    ValueFilter{"url", R"((?i)^[a-z][a-z0-9+.-]*://\S*$)"},
    ValueFilter{"name", R"(^[a-z]{1,12}(?:[-_.][a-z]{1,12})*(?:[-_.]?[0-9]{1,4})?$)"},
};

// Each thread's own: RE2 locks a shared cache on every search, and files
// read on many threads at once would queue on that one lock.
const std::array<std::unique_ptr<const RE2>, filters.size()>& compiledFilters() {
  thread_local const std::array<std::unique_ptr<const RE2>, filters.size()> compiled = [] {
    std::array<std::unique_ptr<const RE2>, filters.size()> all;
    RE2::Options options;
    options.set_log_errors(false);
    // Index i here lines up with filters[i], which nonCredentialFilter relies on to map a match
    // back to its id.
    for (std::size_t i = 0; i < filters.size(); ++i) all[i] = std::make_unique<const RE2>(filters[i].pattern, options);
    return all;
  }();
  return compiled;
}

// Quotes that a reader kept, as INI and some .env files do.
std::string_view unquoted(std::string_view text) {
  // Only a matching pair is removed: 'abc' becomes abc, 'abc" stays whole, and a lone quote of
  // size 1 is left alone.
  if (text.size() >= 2 && (text.front() == '"' || text.front() == '\'') && text.back() == text.front()) {
    return trimSpace(text.substr(1, text.size() - 2));
  }
  return text;
}

}  // namespace

std::string_view nonCredentialFilter(std::string_view value) {
  const std::string_view text = unquoted(trimSpace(value));
  // A value of only quotes, such as "" or ' ', is empty once unquoted and trimmed, so it gets this
  // id, which no table row has.
  if (text.empty()) return "empty";
  const auto& compiled = compiledFilters();
  for (std::size_t i = 0; i < filters.size(); ++i) {
    if (RE2::PartialMatch(text, *compiled[i])) return filters[i].id;
  }
  return {};
}

}  // namespace varnel::config
