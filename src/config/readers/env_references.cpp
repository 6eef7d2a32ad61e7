#include "readers/env_references.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "model/limits.h"
#include "model/messages.h"
#include "model/name_index.h"
#include "model/secrets.h"
#include "model/text.h"

namespace varnel::config {

namespace {

enum class Walk : unsigned char { absent, inProgress, done };

// One level of the expansion walk.
struct frame {
  std::size_t key;   // position of the variable in Entries
  std::size_t next;  // its next reference to follow
};

const EnvVariable noVariable;

std::size_t decimalDigits(std::size_t k) {
  std::size_t digits = 1;
  while (k >= 10) k /= 10, ++digits;
  return digits;
}

// The entry indices in the order of their keys. Keys of one file mostly
// share a long beginning: each is compared first by the eight bytes after
// the part all share, as one number, which mostly settles it without a
// comparison of the texts.
std::vector<std::uint32_t> byKey(const std::vector<Entry>& entries) {
  if (entries.empty()) return {};
  std::size_t shared = entries[0].Key.size();
  for (const Entry& e : entries) {
    const std::string_view first = entries[0].Key.substr(0, shared);
    shared = std::size_t(std::mismatch(first.begin(), first.end(), e.Key.begin(), e.Key.end()).first - first.begin());
  }
  struct Sortable {
    std::uint64_t head;  // bytes shared.. shared+8, the first the highest; zeros past the end
    std::uint32_t entry;
  };
  std::vector<Sortable> order(entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    order[i] = Sortable{byteOrderHead(entries[i].Key.substr(shared)), std::uint32_t(i)};
  }
  std::sort(order.begin(), order.end(), [&](const Sortable& a, const Sortable& b) {
    if (a.head != b.head) return a.head < b.head;
    return entries[a.entry].Key < entries[b.entry].Key;
  });
  std::vector<std::uint32_t> sorted(entries.size());
  for (std::size_t i = 0; i < order.size(); ++i) sorted[i] = order[i].entry;
  return sorted;
}

class ReferenceDiagnosis {
 public:
  ReferenceDiagnosis(Document& doc, const EnvReading& reading) : doc_(doc), reading_(reading) {
    const std::size_t n = doc.Entries.size();
    sorted_ = byKey(doc.Entries);
    state_.assign(n, Walk::absent);
    expanded_.assign(n, false);
  }

  void run() {
    reportUnresolved();
    for (std::size_t key : sorted_) {
      if (state_[key] == Walk::absent) walkFrom(key);
    }
    propagateSecrets();
  }

 private:
  static constexpr std::size_t undefined = SIZE_MAX;

  // The entry the reference `k` of `v` names, or undefined.
  std::size_t target(const EnvVariable& v, std::size_t k) const {
    const std::uint32_t found = reading_.targets[v.first + k];
    return found == NameIndex::none ? undefined : found;
  }

  // The variable of entry `i`; none for an entry the reader did not make.
  const EnvVariable& variable(std::size_t i) const {
    return i < reading_.variables.size() ? reading_.variables[i] : noVariable;
  }

  std::string_view keyOf(std::size_t i) const { return doc_.Entries[i].Key; }

  void warn(Code code, std::size_t key, std::int64_t line, Message message, std::string_view reference = {}) {
    doc_.Issue(Severity::warning, code, keyOf(key), line, message, reference);
  }

  void reportUnresolved() {
    for (std::size_t key : sorted_) {
      const EnvVariable& v = variable(key);
      if (v.count == 0) continue;
      std::unordered_set<std::string_view> reported;
      for (std::size_t k = 0; k < v.count; ++k) {
        const EnvReference& ref = reading_.references[v.first + k];
        if (target(v, k) != undefined || !reported.insert(ref.Name).second) continue;
        warn(Code::unresolvedReference, key, ref.Line, Message::unresolvedReference, ref.Name);
      }
    }
  }

  // Depth first over references with an explicit stack: every variable is
  // expanded after the variables it references, and entered only once.
  void walkFrom(std::size_t root) {
    std::vector<frame>& stack = stack_;
    stack.push_back(frame{root, 0});
    state_[root] = Walk::inProgress;
    while (!stack.empty()) {
      frame& top = stack.back();
      const EnvVariable& v = variable(top.key);
      if (top.next == v.count) {
        expand(top.key);
        state_[top.key] = Walk::done;
        stack.pop_back();
        continue;
      }
      const std::size_t k = top.next++;
      const std::size_t next = target(v, k);
      if (next == undefined || state_[next] == Walk::done) continue;
      if (state_[next] == Walk::inProgress) {
        const EnvReference& ref = reading_.references[v.first + k];
        warn(Code::cyclicReference, top.key, ref.Line, Message::cyclicReference, ref.Name);
        continue;
      }
      state_[next] = Walk::inProgress;
      stack.push_back(frame{next, 0});  // `top` is not used past this point
    }
  }

  // The length the value reaches when its references are replaced one after
  // the other, or nothing when one replacement would pass the bound. The
  // bound counts each reference not yet replaced as its marker (see
  // EnvReading), replaced in the order of the markers' texts. Only the
  // figures are computed: no text is built before the bounds are known.
  std::optional<std::size_t> expandedLength(const EnvVariable& v) const {
    const std::size_t count = v.count;
    const auto place = [&](std::size_t k) { return reading_.places[v.first + k]; };
    auto markerLength = [&](std::size_t k) { return reading_.markerLength + decimalDigits(k) + 4; };
    std::uint64_t length = v.expression.size();
    for (std::size_t k = 0; k < count; ++k) {
      if (place(k)) length += markerLength(k) - (place(k)->end - place(k)->start);
    }
    std::vector<std::size_t> order(count);
    for (std::size_t k = 0; k < count; ++k) order[k] = k;
    // Up to ten markers, the texts' order is the numbers' order.
    if (count > 10) {
      std::vector<std::string> tails(count);
      for (std::size_t k = 0; k < count; ++k) tails[k] = std::to_string(k) + "_END";
      std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return tails[a] < tails[b]; });
    }
    for (std::size_t k : order) {
      const std::uint64_t times = place(k) ? 1 : 0;
      const std::uint64_t with = doc_.Entries[target(v, k)].Value.size();
      if (length + with * times > limits::envExpandedBytes) return std::nullopt;
      length = length - times * markerLength(k) + times * with;
    }
    return std::size_t(length);
  }

  std::string build(const EnvVariable& v, std::size_t length) const {
    std::string out;
    out.reserve(length);
    std::size_t at = 0;
    for (std::size_t k = 0; k < v.count; ++k) {
      const std::optional<EnvSpan>& place = reading_.places[v.first + k];
      if (!place) continue;
      out.append(v.expression, at, place->start - at).append(doc_.Entries[target(v, k)].Value);
      at = place->end;
    }
    out.append(v.expression, at);
    return out;
  }

  void expand(std::size_t key) {
    const EnvVariable& refs = variable(key);
    for (std::size_t k = 0; k < refs.count; ++k) {
      const std::size_t used = target(refs, k);
      if (used == undefined || !expanded_[used]) return;  // reported already, or another variable's problem
    }
    if (key >= reading_.variables.size()) return;
    const EnvVariable& v = reading_.variables[key];
    const std::optional<std::size_t> length = expandedLength(v);
    if (!length || expansionTotal_ + *length > limits::envExpandedBytes) {
      warn(Code::referenceLimit, key, 0, Message::referenceLimit);
      return;
    }
    expansionTotal_ += *length;
    Entry& entry = doc_.Entries[key];
    if (v.count == 0) {
      if (entry.Value != v.expression) doc_.SetValue(entry, v.expression);
    } else {
      doc_.SetValue(entry, build(v, *length));
    }
    expanded_[key] = true;
  }

  // Breadth first from every possible secret to the variables that
  // reference it, whether or not their expansion succeeded.
  void propagateSecrets() {
    const std::size_t n = doc_.Entries.size();
    std::vector<std::size_t> queue;
    for (std::size_t i = 0; i < n; ++i) {
      if (doc_.Entries[i].Secret) queue.push_back(i);
    }
    if (queue.empty() || reading_.references.empty()) return;
    // The referrers of entry t are referrers[from[t], from[t + 1]), in the
    // order of the references.
    std::vector<std::uint32_t> from(n + 1, 0);
    auto eachReference = [&](auto use) {
      for (std::size_t i = 0; i < n; ++i) {
        const EnvVariable& v = variable(i);
        for (std::size_t k = 0; k < v.count; ++k) {
          if (const std::size_t used = target(v, k); used != undefined) use(i, used);
        }
      }
    };
    eachReference([&](std::size_t, std::size_t used) { ++from[used + 1]; });
    for (std::size_t t = 0; t < n; ++t) from[t + 1] += from[t];
    std::vector<std::uint32_t> referrers(from[n]);
    std::vector<std::uint32_t> filled(from.begin(), from.end() - 1);
    eachReference([&](std::size_t i, std::size_t used) { referrers[filled[used]++] = std::uint32_t(i); });
    for (std::size_t head = 0; head < queue.size(); ++head) {
      const std::size_t t = queue[head];
      for (std::uint32_t at = from[t]; at < from[t + 1]; ++at) {
        const std::size_t referrer = referrers[at];
        if (doc_.Entries[referrer].Secret) continue;
        Document::MarkSecret(doc_.Entries[referrer], SecretRule::reference);
        queue.push_back(referrer);
      }
    }
  }

  Document& doc_;
  const EnvReading& reading_;
  std::vector<std::uint32_t> sorted_;  // entry indices in the order of their keys
  std::vector<Walk> state_;
  std::vector<frame> stack_;  // one for all walks: each leaves it empty
  std::vector<bool> expanded_;
  std::size_t expansionTotal_ = 0;
};

}  // namespace

void diagnoseReferences(Document& doc, const EnvReading& reading) { ReferenceDiagnosis(doc, reading).run(); }

}  // namespace varnel::config
