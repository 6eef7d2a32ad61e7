#include "readers/parse.h"

#include <algorithm>

#include "model/limits.h"
#include "model/messages.h"
#include "model/read_error.h"
#include "model/text.h"
#include "readers/env_reader.h"
#include "readers/env_references.h"
#include "readers/readers.h"

namespace varnel::config {

namespace {

constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";

// A JSON syntax error knows its byte; the line counts the line feeds before it.
std::int64_t failureLine(const ReadError& error, std::string_view text) {
  if (!error.offset) return error.line;
  const auto upTo = text.substr(0, std::min(*error.offset, text.size()));
  return 1 + std::count(upTo.begin(), upTo.end(), '\n');
}

std::string failureMessage(ReadFailure failure, std::string_view format) {
  switch (failure) {
    case ReadFailure::limit: return std::string(message::structuralLimits);
    case ReadFailure::multipleYamlDocuments: return std::string(message::multipleYaml);
    case ReadFailure::yamlMergeKey: return std::string(message::yamlMerge);
    case ReadFailure::syntax: break;
  }
  std::string upper(format);
  std::transform(upper.begin(), upper.end(), upper.begin(), [](char c) { return char(c - 'a' + 'A'); });
  return std::string(message::syntaxHead) + upper + std::string(message::syntaxTail);
}

// Runs the reader; a structured format returns its tree for Normalize.
std::optional<GenericValue> runReader(Document& doc, std::string_view text) {
  if (doc.Format == "ini") {
    parseINI(doc, text);
    return std::nullopt;
  }
  if (doc.Format == "json") return readJsonText(doc, text);
  if (doc.Format == "yaml") return readYamlStream(doc, text);
  return decodeToml(doc, text);
}

void postPass(Document& doc) {
  for (const Entry& e : doc.Entries) {
    if (e.Empty) doc.Issue(severity::warning, code::empty, e.Key, 0, std::string(message::empty));
    if (e.Secret) doc.Issue(severity::warning, code::secret, e.Key, 0, std::string(message::secret));
  }
  doc.Issue(severity::info, code::summary, "", 0, fillMessage(message::summary, std::to_string(doc.Entries.size())));
}

Document parseBytes(std::string_view path, std::string_view data, std::string* owned) {
  Document doc;
  doc.Name = std::string(lastPathElement(path));
  doc.Path = std::string(path);
  doc.Format = Format(path);
  doc.SourceBytes = std::int64_t(data.size());

  if (doc.Format.empty()) {
    doc.Issue(severity::error, code::format, "", 0, std::string(message::unsupportedFormat));
    return doc;
  }
  if (data.size() > limits::fileBytes) {
    doc.Issue(severity::error, code::limit, "", 0, std::string(message::fileTooLarge));
    return doc;
  }
  std::string_view text = data;
  if (text.starts_with(byteOrderMark)) text.remove_prefix(byteOrderMark.size());
  if (text.find('\0') != std::string_view::npos || !isValidUtf8(text)) {
    doc.Issue(severity::error, code::encoding, "", 0, std::string(message::encoding));
    return doc;
  }

  auto failed = [&](const ReadError& error) {
    doc.Issue(severity::error, code::syntax, "", failureLine(error, text), failureMessage(error.kind, doc.Format));
  };
  if (doc.Format == "env") {
    // The reading points into the text, which stays until references are
    // diagnosed.
    try {
      const EnvReading reading = parseEnv(doc, text);
      if (doc.Valid) diagnoseReferences(doc, reading);
    } catch (const ReadError& error) {
      failed(error);
      return doc;
    }
    postPass(doc);
    return doc;
  }

  std::optional<GenericValue> tree;
  try {
    tree = runReader(doc, text);
    if (owned != nullptr) std::string().swap(*owned);
  } catch (const ReadError& error) {
    failed(error);
    return doc;
  }
  if (tree) {
    // The readers counted the tree's values: one entry each, at most.
    doc.Entries.reserve(std::size_t(std::min<std::int64_t>(doc.nodes, std::int64_t(limits::entries))));
    try {
      doc.Normalize(std::move(*tree), "", 0);
    } catch (const ReadError&) {
      doc.Issue(severity::error, code::limit, "", 0, std::string(message::structuralLimits));
    }
    tree.reset();  // the entries are all that is kept; free the tree before the post-pass
  }
  postPass(doc);
  return doc;
}

}  // namespace

Document Parse(std::string_view path, std::string_view data) { return parseBytes(path, data, nullptr); }

Document ParseOwned(std::string_view path, std::string&& data) { return parseBytes(path, data, &data); }

}  // namespace varnel::config
