/*
 * Builds a Document from a path and its bytes. parseBytes names the format and turns away
 * unsupported names, oversized files and text that is not UTF-8 or holds a NUL. It then runs the
 * reader and adds the per-entry and summary diagnostics. A ReadError becomes one error diagnostic
 * and is kept as the refusal, from which parseWithHint decides whether to try the extended reading
 * once more.
 */
#include "readers/parse.h"

#include <algorithm>
#include <optional>

#include "model/limits.h"
#include "model/messages.h"
#include "model/read_error.h"
#include "model/text.h"
#include "readers/env_reader.h"
#include "readers/env_references.h"
#include "readers/json_comments.h"
#include "readers/json_reader.h"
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

Message failureMessage(ReadFailure failure) {
  switch (failure) {
    // Plain syntax errors and YAML tags share the syntax message, which the caller fills with the
    // format's name.
    case ReadFailure::limit: return Message::structuralLimits;
    case ReadFailure::multipleYamlDocuments: return Message::multipleYaml;
    case ReadFailure::yamlMergeKey: return Message::yamlMerge;
    case ReadFailure::syntax:
    case ReadFailure::yamlTag: break;
  }
  return Message::syntax;
}

std::string upperCase(std::string_view format) {
  std::string upper(format);
  // Shifts each character from 'a' to 'A', so a lowercase word such as "yaml" becomes "YAML".
  std::transform(upper.begin(), upper.end(), upper.begin(), [](char c) { return char(c - 'a' + 'A'); });
  return upper;
}

// Runs the reader, which adds the entries itself.
void runReader(Document& doc, std::string_view text, Reading reading) {
  // Env never arrives here, because parseBytes reads it itself; every other name than ini, json
  // and yaml goes to the TOML reader.
  if (doc.Format == "ini") {
    parseINI(doc, text, reading);
  } else if (doc.Format == "json") {
    // Comments are read only with the extended reading, and only for the paths readsJsonComments
    // accepts.
    if (reading == Reading::extended && readsJsonComments(doc.Path)) {
      readJsonWithComments(doc, text);
    } else {
      readJson(doc, text);
    }
  } else if (doc.Format == "yaml") {
    readYaml(doc, text, reading);
  } else {
    readToml(doc, text);
  }
}

// Broad mode keeps its one sentence; the precise one names its rule.
void issueSecret(Document& doc, const Entry& e) {
  if (doc.Secrets == SecretDetection::broad) {
    doc.Issue(Severity::warning, Code::secret, e.Key, 0, Message::secret);
  } else {
    doc.Issue(Severity::warning, Code::secret, e.Key, 0, Message::secretRule, Word(e.Rule));
  }
}

void postPass(Document& doc) {
  for (const Entry& e : doc.Entries) {
    if (e.Empty) doc.Issue(Severity::warning, Code::empty, e.Key, 0, Message::empty);
    if (e.Secret) issueSecret(doc, e);
  }
  // The summary comes after every entry's warnings and carries the entry count.
  doc.Issue(Severity::info, Code::summary, "", 0, Message::summary, std::to_string(doc.Entries.size()));
}

// A document and why its reader refused it, if it did.
struct Parsed {
  Document doc;
  std::optional<ReadFailure> refusal;
};

Parsed parseBytes(std::string_view path, std::string_view data, ByteBlock* owned, const ParseOptions& options) {
  Parsed parsed;
  Document& doc = parsed.doc;
  doc.Name = std::string(lastPathElement(path));
  doc.Path = std::string(path);
  doc.Format = options.format.empty() ? Format(path, options.extended) : options.format;
  doc.SourceBytes = std::int64_t(data.size());
  doc.Secrets = options.secrets;

  // Format, then size, then encoding: the first that fails ends the parse with one error and no
  // reader run.
  if (doc.Format.empty()) {
    doc.Issue(Severity::error, Code::format, "", 0, Message::unsupportedFormat);
    return parsed;
  }
  if (data.size() > limits::fileBytes) {
    doc.Issue(Severity::error, Code::limit, "", 0, Message::fileTooLarge);
    return parsed;
  }
  std::string_view text = data;
  // The byte order mark is dropped before the checks, so error offsets and lines count from the
  // text after it.
  if (text.starts_with(byteOrderMark)) text.remove_prefix(byteOrderMark.size());
  if (text.find('\0') != std::string_view::npos || !isValidUtf8(text)) {
    doc.Issue(Severity::error, Code::encoding, "", 0, Message::encoding);
    return parsed;
  }

  auto failed = [&](const ReadError& error) {
    parsed.refusal = error.kind;
    const Message message = failureMessage(error.kind);
    doc.Issue(Severity::error, Code::syntax, "", failureLine(error, text), message,
              message == Message::syntax ? upperCase(doc.Format) : std::string());
  };
  if (doc.Format == "env") {
    // The reading points into the text, which stays until references are
    // diagnosed.
    try {
      const EnvReading reading = parseEnv(doc, text);
      // References are diagnosed only when reading the env text recorded no error.
      if (doc.Valid) diagnoseReferences(doc, reading);
    } catch (const ReadError& error) {
      failed(error);
      return parsed;
    }
    postPass(doc);
    return parsed;
  }

  try {
    runReader(doc, text, options.extended ? Reading::extended : Reading::specified);
    // The owned bytes are released only after the reader succeeds; after a refusal they remain for
    // a second reading.
    if (owned != nullptr) *owned = ByteBlock();
  } catch (const ReadError& error) {
    failed(error);
    return parsed;
  }
  postPass(doc);
  return parsed;
}

// Whether a refusal of the specified reading is one the extended reading
// may lift: only then is the file read a second time to find out.
bool extendedMayRead(const Parsed& parsed, std::string_view path, const ParseOptions& options) {
  const Document& doc = parsed.doc;
  if (options.extended || doc.Valid) return false;
  // An unsupported name may still be one the extended reading takes, such as a .conf file.
  if (doc.Format.empty()) return !Format(path, true).empty();
  if (!parsed.refusal) return false;
  const ReadFailure refusal = *parsed.refusal;
  // For YAML only the stream, merge-key and tag refusals can be lifted.
  if (doc.Format == "yaml") {
    return refusal == ReadFailure::multipleYamlDocuments || refusal == ReadFailure::yamlMergeKey ||
           refusal == ReadFailure::yamlTag;
  }
  if (doc.Format == "json") return refusal == ReadFailure::syntax && readsJsonComments(path);
  // Of the remaining formats, only INI syntax refusals qualify; TOML and env are never read again.
  return doc.Format == "ini" && refusal == ReadFailure::syntax;
}

Document parseWithHint(std::string_view path, std::string_view data, ByteBlock* owned, const ParseOptions& options) {
  Parsed parsed = parseBytes(path, data, owned, options);
  // A refused file's bytes are still there: the reader drops them only
  // once it has succeeded.
  if (extendedMayRead(parsed, path, options)) {
    ParseOptions extended = options;
    extended.extended = true;
    // The second reading gets no owned block, so the bytes are kept, and of its document only
    // Valid is used.
    parsed.doc.ExtendedReads = parseBytes(path, data, nullptr, extended).doc.Valid;
  }
  return std::move(parsed.doc);
}

}  // namespace

void structureTooLarge(Document& doc) { doc.Issue(Severity::error, Code::limit, "", 0, Message::structuralLimits); }

Document Parse(std::string_view path, std::string_view data, const ParseOptions& options) {
  return parseWithHint(path, data, nullptr, options);
}

Document ParseOwned(std::string_view path, ByteBlock&& data, const ParseOptions& options) {
  // The view stays valid until parseBytes releases the block after a successful read.
  return parseWithHint(path, data.view(), &data, options);
}

}  // namespace varnel::config
