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

// One token of an expression found in its value.
struct TokenHit {
  std::size_t at;
  std::size_t length;
  std::size_t source;  // position of the referenced variable in Entries
};

const std::vector<EnvReference> noReferences;

// The text the reference tokens start with: a token minus its "%d_END" tail.
std::string_view tokenPrefix(std::string_view token) {
  token.remove_suffix(4);  // "_END"
  while (!token.empty() && token.back() >= '0' && token.back() <= '9') token.remove_suffix(1);
  return token;
}

class ReferenceDiagnosis {
 public:
  explicit ReferenceDiagnosis(Document& doc) : doc_(doc) {
    const std::size_t n = doc.Entries.size();
    position_.reserve(n);
    references_.resize(n, &noReferences);
    for (std::size_t i = 0; i < n; ++i) {
      position_.emplace(doc.Entries[i].Key, i);
      const auto found = doc.EnvReferences.find(doc.Entries[i].Key);
      if (found != doc.EnvReferences.end()) references_[i] = &found->second;
      sorted_.push_back(i);
    }
    std::sort(sorted_.begin(), sorted_.end(),
              [&](std::size_t a, std::size_t b) { return doc.Entries[a].Key < doc.Entries[b].Key; });
    state_.assign(n, Walk::absent);
    expanded_.assign(n, false);
  }

  void run() {
    reportUnresolved();
    for (std::size_t key : sorted_) {
      if (state_[key] == Walk::absent) walkFrom(key);
    }
    propagateSecrets();
    doc_.envExpressions.reset();
  }

 private:
  static constexpr std::size_t undefined = SIZE_MAX;

  std::size_t find(std::string_view name) const {
    const auto found = position_.find(name);
    return found == position_.end() ? undefined : found->second;
  }

  std::string_view keyOf(std::size_t i) const { return doc_.Entries[i].Key; }

  void warn(Code code, std::size_t key, std::int64_t line, Message message, std::string_view reference = {}) {
    doc_.Issue(Severity::warning, code, keyOf(key), line, message, reference);
  }

  void reportUnresolved() {
    for (std::size_t key : sorted_) {
      std::unordered_set<std::string_view> reported;
      for (const EnvReference& ref : *references_[key]) {
        if (find(ref.Name) != undefined || !reported.insert(ref.Name).second) continue;
        warn(Code::unresolvedReference, key, ref.Line, Message::unresolvedReference, ref.Name);
      }
    }
  }

  // Depth first over references with an explicit stack: every variable is
  // expanded after the variables it references, and entered only once.
  void walkFrom(std::size_t root) {
    std::vector<frame> stack{frame{root, 0}};
    state_[root] = Walk::inProgress;
    while (!stack.empty()) {
      frame& top = stack.back();
      const std::vector<EnvReference>& refs = *references_[top.key];
      if (top.next == refs.size()) {
        expand(top.key);
        state_[top.key] = Walk::done;
        stack.pop_back();
        continue;
      }
      const EnvReference& ref = refs[top.next++];
      const std::size_t target = find(ref.Name);
      if (target == undefined || state_[target] == Walk::done) continue;
      if (state_[target] == Walk::inProgress) {
        warn(Code::cyclicReference, top.key, ref.Line, Message::cyclicReference, ref.Name);
        continue;
      }
      state_[target] = Walk::inProgress;
      stack.push_back(frame{target, 0});  // `top` is not used past this point
    }
  }

  // The tokens that stand in the expression's value, in text order.
  std::vector<TokenHit> tokenHits(const EnvExpression& e) const {
    std::vector<TokenHit> hits;
    if (e.tokens.empty()) return hits;
    const std::string_view text = e.value;
    const std::string_view prefix = tokenPrefix(e.tokens.begin()->first);
    std::string token;
    for (std::size_t at = text.find(prefix); at != std::string_view::npos; at = text.find(prefix, at + 1)) {
      std::size_t end = at + prefix.size();
      while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
      if (text.substr(end, 4) != "_END") continue;
      token.assign(text, at, end + 4 - at);
      const auto found = e.tokens.find(token);
      if (found == e.tokens.end()) continue;
      hits.push_back(TokenHit{at, token.size(), find(found->second)});
      at = end + 3;
    }
    return hits;
  }

  // The length the value reaches when its tokens are replaced one after the
  // other, or nothing when one replacement would pass the bound. Only the
  // figures are computed: no text is built before the bounds are known.
  std::optional<std::size_t> expandedLength(const EnvExpression& e, const std::vector<TokenHit>& hits) const {
    std::unordered_map<std::string_view, std::size_t> perToken;
    for (const TokenHit& hit : hits) ++perToken[std::string_view(e.value).substr(hit.at, hit.length)];
    std::uint64_t length = e.value.size();
    for (const auto& [token, name] : e.tokens) {
      const auto count = perToken.find(token);
      const std::uint64_t times = count == perToken.end() ? 0 : count->second;
      const std::uint64_t with = doc_.Entries[find(name)].Value.size();
      if (length + with * times > limits::envExpandedBytes) return std::nullopt;
      length = length - times * token.size() + times * with;
    }
    return std::size_t(length);
  }

  std::string build(const EnvExpression& e, const std::vector<TokenHit>& hits, std::size_t length) const {
    std::string out;
    out.reserve(length);
    std::size_t at = 0;
    for (const TokenHit& hit : hits) {
      out.append(e.value, at, hit.at - at).append(doc_.Entries[hit.source].Value);
      at = hit.at + hit.length;
    }
    out.append(e.value, at);
    return out;
  }

  void expand(std::size_t key) {
    for (const EnvReference& ref : *references_[key]) {
      const std::size_t target = find(ref.Name);
      if (target == undefined || !expanded_[target]) return;  // reported already, or another variable's problem
    }
    const auto found = doc_.envExpressions->find(keyOf(key));
    if (found == doc_.envExpressions->end()) return;
    const EnvExpression& e = found->second;
    const std::vector<TokenHit> hits = tokenHits(e);
    const std::optional<std::size_t> length = expandedLength(e, hits);
    if (!length || expansionTotal_ + *length > limits::envExpandedBytes) {
      warn(Code::referenceLimit, key, 0, Message::referenceLimit);
      return;
    }
    expansionTotal_ += *length;
    doc_.SetValue(doc_.Entries[key], build(e, hits, *length));
    expanded_[key] = true;
  }

  // Breadth first from every possible secret to the variables that
  // reference it, whether or not their expansion succeeded.
  void propagateSecrets() {
    const std::size_t n = doc_.Entries.size();
    std::vector<std::vector<std::size_t>> referrers(n);
    for (std::size_t i = 0; i < n; ++i) {
      for (const EnvReference& ref : *references_[i]) {
        const std::size_t target = find(ref.Name);
        if (target != undefined) referrers[target].push_back(i);
      }
    }
    std::vector<std::size_t> queue;
    for (std::size_t i = 0; i < n; ++i) {
      if (doc_.Entries[i].Secret) queue.push_back(i);
    }
    for (std::size_t head = 0; head < queue.size(); ++head) {
      for (std::size_t referrer : referrers[queue[head]]) {
        if (doc_.Entries[referrer].Secret) continue;
        doc_.Entries[referrer].Secret = true;
        queue.push_back(referrer);
      }
    }
  }

  Document& doc_;
  std::unordered_map<std::string_view, std::size_t> position_;  // views into the entry keys, which never move
  std::vector<const std::vector<EnvReference>*> references_;
  std::vector<std::size_t> sorted_;
  std::vector<Walk> state_;
  std::vector<bool> expanded_;
  std::size_t expansionTotal_ = 0;
};

}  // namespace

void diagnoseReferences(Document& doc) {
  if (!doc.envExpressions) doc.envExpressions.emplace();
  ReferenceDiagnosis(doc).run();
}

}  // namespace varnel::config
