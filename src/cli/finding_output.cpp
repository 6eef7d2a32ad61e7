/*
 * Renders a FindingListing in one of four forms, each built as one whole string that
 * formatFindings picks by FindingFormat. The rules table is the single list of codes: findingCodes
 * reads it, the SARIF driver lists it as rules, and ruleIndex gives each result its position in
 * it. Every form shows paths through shownPath. The text form ends with a summary line built from
 * countFindings and the skip counts.
 */
#include "cli/finding_output.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "cli/accepted_findings.h"
#include "cli/terminal_text.h"
#include "model/text.h"
#include "varnel_version.h"
#include "wire/json_writer.h"

namespace varnel::cli {

namespace {

struct Rule {
  std::string_view code, summary, help;
};

// Every code a finding may carry; the summary info is never one.
constexpr std::array rules = {
    Rule{"format", "Unsupported file format", "Varnel reads .env, JSON, YAML, TOML and INI files."},
    Rule{"limit", "File exceeds a limit",
         "The file is larger than 16 MiB, or deeper or longer than the structural limits; split it."},
    Rule{"encoding", "Not UTF-8 text", "Save the file as UTF-8 text."},
    Rule{"syntax", "Syntax error", "The file does not parse; fix it at the line shown. It is not compared."},
    Rule{"whitespace", "Whitespace around a .env key", "Write KEY=value without spaces around the key."},
    Rule{"env_expression", "Complex .env expression",
         "Only $NAME and ${NAME} references are checked; other expressions are kept as written."},
    Rule{"duplicate", "Duplicate key", "The key is defined more than once and the last one counts; remove the others."},
    Rule{"unresolved reference", "Reference to an undefined variable",
         "Define the variable in the same file or remove the reference; the process environment is not consulted."},
    Rule{"cyclic reference", "Cyclic variable reference", "Variables refer to each other in a cycle; break it."},
    Rule{"reference limit", "Reference expansion too large",
         "Expanding the references exceeds the preview limit; simplify them."},
    Rule{"empty", "Empty value", "The key has no value; give it one or remove it."},
    Rule{"secret", "Possible secret",
         "The key or its value looks like a credential; keep secrets out of shared files."},
    Rule{"read", "File could not be read", "Check that the file exists and may be read."},
    Rule{findingCode::missingKey, "Key of the template missing from the file",
         "Add the key to the file, or remove it from the template."},
    Rule{findingCode::extraKey, "Key not in the template", "Add the key to the template, or remove it from the file."},
    Rule{findingCode::accepted, "Accepted finding no longer occurs",
         "Remove its line from the file of accepted findings."},
    Rule{findingCode::unusedSuppression, "Suppression hides no finding",
         "Remove the varnel: ignore comment, or correct the codes it names."},
};

// Returns the position of code in rules, which is the SARIF ruleIndex; a code not in the table
// gives rules.size().
std::size_t ruleIndex(std::string_view code) {
  return std::size_t(std::find_if(rules.begin(), rules.end(), [&](const Rule& r) { return r.code == code; }) -
                     rules.begin());
}

std::string shownPath(const Finding& f, const FindingListing& l) { return relativeInside(f.shown, l.workingFolder); }

// plural(1, "file") is "1 file", plural(3, "error") is "3 errors" and plural(0, "info") is "0
// infos".
std::string plural(std::int64_t n, std::string_view word) {
  return std::to_string(n) + " " + std::string(word) + (n == 1 ? "" : "s");
}

// Error is red, warning yellow, and any other severity cyan.
Tint severityTint(config::Severity s) {
  return s == config::Severity::error ? Tint::red : s == config::Severity::warning ? Tint::yellow : Tint::cyan;
}

// ", 3 skipped (2 ignored by Git, 1 symbolic link)", or nothing.
std::string skippedText(const SkipCounts& s) {
  if (s.total() == 0) return "";
  std::string why;
  // Adds one comma-separated reason per nonzero count; a zero count, like the excluded one in the
  // example above, is left out.
  const auto reason = [&](std::int64_t n, const std::string& text) {
    if (n > 0) why += (why.empty() ? "" : ", ") + std::to_string(n) + " " + text;
  };
  reason(s.ignored, "ignored by Git");
  reason(s.excluded, "excluded");
  reason(s.links, s.links == 1 ? "symbolic link" : "symbolic links");
  return ", " + std::to_string(s.total()) + " skipped (" + why + ")";
}

std::string text(const FindingListing& l) {
  std::string out;
  for (const Finding& f : l.findings) {
    // A finding prints as, for instance, "config/.env:3:1: warning: MESSAGE [empty] API_URL", with
    // the path and severity painted only when colour is on.
    out += paint(config::escapeControls(shownPath(f, l)), Tint::bold, l.colour);
    out += ':' + std::to_string(f.line) + ':' + std::to_string(f.column) + ": ";
    out += paint(config::Word(f.severity), severityTint(f.severity), l.colour) + ": ";
    out += config::escapeControls(f.message) + " [" + f.code + "]";
    if (!f.key.empty()) out += ' ' + config::escapeControls(f.key);
    out += '\n';
  }
  const FindingCounts c = countFindings(l.findings);
  // With 4 files, nothing skipped and one error, the summary reads "4 files checked: 1 error, 0
  // warnings, 0 infos".
  out += plural(l.files, "file") + " checked" + skippedText(l.skipped) + ": " + plural(c.errors, "error") + ", " + plural(c.warnings, "warning") +
         ", " + plural(c.infos, "info") + "\n";
  return out;
}

void counts(config::JsonWriter& w, const FindingCounts& c) {
  w.member("errors", c.errors).member("warnings", c.warnings).member("infos", c.infos);
}

std::string json(const FindingListing& l) {
  std::string out;
  {
    config::JsonWriter w(out, false);
    // "skipped" appears only when some file was skipped. "key" is always written, empty when the
    // finding has none, while "rule" is written only when set.
    w.beginObject().member("files", l.files);
    if (l.skipped.total() > 0) {
      w.key("skipped")
          .beginObject()
          .member("ignored", l.skipped.ignored)
          .member("excluded", l.skipped.excluded)
          .member("links", l.skipped.links)
          .endObject();
    }
    counts(w, countFindings(l.findings));
    w.key("findings").beginArray();
    for (const Finding& f : l.findings) {
      w.beginObject()
          .member("file", shownPath(f, l))
          .member("line", f.line)
          .member("column", f.column)
          .member("severity", config::Word(f.severity))
          .member("code", f.code)
          .member("message", f.message)
          .member("key", f.key);
      if (!f.rule.empty()) w.member("rule", f.rule);
      w.endObject();
    }
    w.endArray().endObject();
  }
  // The writer lives only in the inner block, so it is gone before out gets its final newline and
  // is returned.
  return out + "\n";
}

// A path as a URI reference: every byte but the unreserved ones and '/'
// percent-encoded.
std::string uriPath(std::string_view path) {
  static constexpr char hex[] = "0123456789ABCDEF";
  std::string out;
  // Iterating as unsigned char keeps bytes above 0x7F positive, so c >> 4 is one hex digit. A
  // space (0x20) becomes "%20", so "my file.env" becomes "my%20file.env".
  for (const unsigned char c : path) {
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                       c == '.' || c == '_' || c == '~' || c == '/';
    if (plain) {
      out.push_back(char(c));
    } else {
      out += {'%', hex[c >> 4], hex[c & 15]};
    }
  }
  return out;
}

// SARIF has no info level, so any severity other than error or warning maps to "note".
std::string_view sarifLevel(config::Severity s) {
  return s == config::Severity::error ? "error" : s == config::Severity::warning ? "warning" : "note";
}

// The SARIF base ID that relative URIs name; sarif() binds it to the working folder.
constexpr std::string_view sourceRoot = "SRCROOT";

void sarifRules(config::JsonWriter& w) {
  w.key("rules").beginArray();
  for (const Rule& r : rules) {
    w.beginObject().member("id", r.code);
    w.key("shortDescription").beginObject().member("text", r.summary).endObject();
    w.key("help").beginObject().member("text", r.help).endObject();
    w.endObject();
  }
  w.endArray();
}

void sarifResult(config::JsonWriter& w, const Finding& f, const FindingListing& l) {
  w.beginObject().member("ruleId", f.code).member("ruleIndex", std::int64_t(ruleIndex(f.code)));
  w.member("level", sarifLevel(f.severity));
  w.key("message").beginObject();
  // With a key, the text is the message followed by " Key: " and the key.
  if (f.key.empty()) {
    w.member("text", f.message);
  } else {
    w.key("text").value({f.message, " Key: ", f.key});
  }
  w.endObject();
  w.key("locations").beginArray().beginObject().key("physicalLocation").beginObject();
  w.key("artifactLocation").beginObject();
  const std::string shown = shownPath(f, l);
  if (shown == f.shown) {
    w.member("uri", "file://" + uriPath(shown));
  } else {
    w.member("uri", uriPath(shown)).member("uriBaseId", sourceRoot);
  }
  w.endObject();
  w.key("region").beginObject().member("startLine", f.line).member("startColumn", f.column).endObject();
  w.endObject().endObject().endArray();
  // The partial fingerprint lets code scanning recognise the same finding across runs.
  w.key("partialFingerprints").beginObject().member("varnelFinding/v1", fingerprint(f, l.workingFolder)).endObject();
  if (!f.rule.empty()) w.key("properties").beginObject().member("rule", f.rule).endObject();
  w.endObject();
}

std::string sarif(const FindingListing& l) {
  std::string out;
  {
    config::JsonWriter w(out, true);
    w.beginObject()
        .member("$schema", "https://json.schemastore.org/sarif-2.1.0.json")
        .member("version", "2.1.0")
        .key("runs")
        .beginArray()
        .beginObject();
    w.key("tool").beginObject().key("driver").beginObject();
    w.member("name", "varnel-cli").member("version", VARNEL_VERSION);
    sarifRules(w);
    w.endObject().endObject();
    w.key("originalUriBaseIds").beginObject().key(sourceRoot).beginObject();
    // The trailing slash matters: resolving a relative URI against a base without one would
    // replace the folder's last segment instead of descending into it.
    w.member("uri", "file://" + uriPath(l.workingFolder + (l.workingFolder.ends_with('/') ? "" : "/")));
    w.endObject().endObject();
    // Declares that startColumn counts Unicode code points.
    w.member("columnKind", "unicodeCodePoints");
    w.key("results").beginArray();
    for (const Finding& f : l.findings) sarifResult(w, f, l);
    w.endArray().endObject().endArray().endObject();
  }
  return out + "\n";
}

// Workflow commands have no info command either, so anything below warning becomes "notice".
std::string_view githubCommand(config::Severity s) {
  return s == config::Severity::error ? "error" : s == config::Severity::warning ? "warning" : "notice";
}

std::string github(const FindingListing& l) {
  std::string out;
  for (const Finding& f : l.findings) {
    const std::string key = config::escapeControls(f.key);
    // The annotation title is the code, followed by the key when there is one.
    const std::string title = key.empty() ? f.code : f.code + " " + key;
    // Each finding becomes one workflow command, for example "::warning
    // file=.env,line=3,col=1,title=empty API_URL::MESSAGE". The file and title go through the
    // property escaping, the message through the message escaping.
    out += "::" + std::string(githubCommand(f.severity)) +
           " file=" + githubProperty(config::escapeControls(shownPath(f, l))) + ",line=" + std::to_string(f.line) +
           ",col=" + std::to_string(f.column) + ",title=" + githubProperty(title) +
           "::" + githubMessage(config::escapeControls(f.message)) + "\n";
  }
  return out;
}

std::string escapeFor(std::string_view text, bool property) {
  std::string out;
  // Each character is replaced on its own, so a '%' produced by an earlier escape is never escaped
  // again. The property "a:b,c" becomes "a%3Ab%2Cc" and the message "50%" becomes "50%25".
  for (const char c : text) {
    switch (c) {
      case '%': out += "%25"; break;
      case '\r': out += "%0D"; break;
      case '\n': out += "%0A"; break;
      case ':': out += property ? "%3A" : ":"; break;
      case ',': out += property ? "%2C" : ","; break;
      default: out.push_back(c);
    }
  }
  return out;
}

}  // namespace

// Built from the same table that ruleIndex searches, so a code's position here equals its SARIF
// ruleIndex.
std::vector<std::string_view> findingCodes() {
  std::vector<std::string_view> codes;
  for (const Rule& r : rules) codes.push_back(r.code);
  return codes;
}

// Any word other than json, sarif or github yields text.
FindingFormat findingFormat(std::string_view word) {
  if (word == "json") return FindingFormat::json;
  if (word == "sarif") return FindingFormat::sarif;
  if (word == "github") return FindingFormat::github;
  return FindingFormat::text;
}

FindingCounts countFindings(const std::vector<Finding>& findings) {
  FindingCounts c;
  for (const Finding& f : findings) {
    // Any severity other than error or warning counts as an info.
    ++(f.severity == config::Severity::error     ? c.errors
       : f.severity == config::Severity::warning ? c.warnings
                                                 : c.infos);
  }
  return c;
}

std::string formatFindings(FindingFormat format, const FindingListing& listing) {
  switch (format) {
    case FindingFormat::text: return text(listing);
    case FindingFormat::json: return json(listing);
    case FindingFormat::sarif: return sarif(listing);
    case FindingFormat::github: return github(listing);
  }
  // Reached only for a value outside the four enumerators; the result is then empty.
  return {};
}

std::string githubMessage(std::string_view text) { return escapeFor(text, false); }
std::string githubProperty(std::string_view text) { return escapeFor(text, true); }

}  // namespace varnel::cli
