/*
 * Locates and reads the repository's TOML settings for the check command. findRepositoryConfig
 * walks upward from the working folder and stops at a folder holding .git or at the filesystem
 * root. readRepositoryConfig parses the file with toml++ and hands each top-level key to readKey,
 * which dispatches to small validators. Every validator reports a problem through fail, which
 * throws RepositoryConfigError as "path:line: message", so the first bad value ends reading and no
 * partial config is returned. Codes are normalised through findingCodeOf, paths are kept as
 * written, and each ignore rule records the config's folder as its base.
 */
#include "cli/repository_config.h"

#include <toml++/toml.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace varnel::cli {

namespace {

namespace fs = std::filesystem;

// The line is where the offending node begins, so the message points at the value at fault.
[[noreturn]] void fail(const std::string& path, const toml::source_region& at, const std::string& what) {
  throw RepositoryConfigError(path + ":" + std::to_string(at.begin.line) + ": " + what);
}

// A list of strings; `codes` checks each as a finding code.
std::vector<std::string> strings(const std::string& path, const toml::node& node, std::string_view key,
                                 bool codes) {
  const toml::array* array = node.as_array();
  // A value that is not an array fails. An empty array gives an empty list.
  if (array == nullptr) fail(path, node.source(), std::string(key) + " must be a list of strings");
  std::vector<std::string> out;
  for (const toml::node& item : *array) {
    const std::optional<std::string> text = item.value<std::string>();
    // Each item must be a string, and a bad item is reported at its own line.
    if (!text) fail(path, item.source(), std::string(key) + " must be a list of strings");
    try {
      // Codes are normalised by findingCodeOf. Its CodeError is turned into a failure at the
      // item's line, so an unknown code stops reading.
      out.push_back(codes ? findingCodeOf(*text) : *text);
    } catch (const CodeError& e) {
      fail(path, item.source(), e.what());
    }
  }
  return out;
}

std::string oneOf(const std::string& path, const toml::node& node, std::string_view key,
                  std::initializer_list<std::string_view> words) {
  const std::optional<std::string> text = node.value<std::string>();
  std::string list;
  // Builds the list for the message, for example "broad, precise".
  for (const std::string_view w : words) list += (list.empty() ? "" : ", ") + std::string(w);
  // A value that is not a string fails the same way as a string outside the list.
  if (!text || std::find(words.begin(), words.end(), *text) == words.end()) {
    fail(path, node.source(), std::string(key) + " must be one of " + list);
  }
  return *text;
}

bool flag(const std::string& path, const toml::node& node, std::string_view key) {
  // value_exact accepts only a real TOML boolean, so a string "true" or an integer 1 fails.
  const std::optional<bool> on = node.value_exact<bool>();
  if (!on) fail(path, node.source(), std::string(key) + " must be true or false");
  return *on;
}

PathIgnore ignoreTable(const std::string& path, const toml::node& node, const std::string& folder) {
  const toml::table* table = node.as_table();
  if (table == nullptr) fail(path, node.source(), "ignore must hold codes or tables of codes and paths");
  PathIgnore rule;
  rule.base = folder;
  // Only "codes" and "paths" are allowed, and any other key fails.
  for (const auto& [key, value] : *table) {
    if (key.str() == "codes") {
      rule.codes = strings(path, value, "codes", true);
    } else if (key.str() == "paths") {
      rule.paths = strings(path, value, "paths", false);
    } else {
      fail(path, value.source(), "unknown key \"" + std::string(key.str()) + "\" in [[ignore]]");
    }
  }
  // codes is required, while paths may be absent, which leaves the rule's paths empty.
  if (rule.codes.empty()) fail(path, node.source(), "[[ignore]] needs codes");
  return rule;
}

void readIgnore(const std::string& path, const toml::node& node, RepositoryConfig& config) {
  const toml::array* array = node.as_array();
  if (array == nullptr) fail(path, node.source(), "ignore must hold codes or tables of codes and paths");
  // The first item decides the shape. Plain strings are a shorthand for one rule with codes and no
  // paths. Otherwise every item must be a table. An empty array falls through to the loop and adds
  // no rule.
  if (!array->empty() && array->front().is_string()) {
    config.ignores.push_back({{}, strings(path, node, "ignore", true), config.folder});
    return;
  }
  // Each table becomes its own rule and is appended after any rules already held.
  for (const toml::node& item : *array) config.ignores.push_back(ignoreTable(path, item, config.folder));
}

void readKey(const std::string& path, std::string_view key, const toml::node& value, RepositoryConfig& config) {
  // A known key sets its field from its value; ignore appends rules instead.
  if (key == "select") {
    config.select = strings(path, value, key, true);
  } else if (key == "ignore") {
    readIgnore(path, value, config);
  } else if (key == "exclude") {
    config.exclude = strings(path, value, key, false);
  } else if (key == "secrets") {
    config.secrets = oneOf(path, value, key, {"broad", "precise"});
  } else if (key == "fail-on") {
    config.failOn = oneOf(path, value, key, {"error", "warning", "never"});
  } else if (key == "extended") {
    config.extended = flag(path, value, key);
  } else {
    // Any key not handled above fails, naming the key.
    fail(path, value.source(), "unknown key \"" + std::string(key) + "\"");
  }
}

}  // namespace

std::optional<std::string> findRepositoryConfig(const std::string& workingFolder) {
  // The root's parent is itself, which ends the walk.
  for (fs::path folder = workingFolder;; folder = folder.parent_path()) {
    std::error_code ignored;
    const fs::path candidate = folder / repositoryConfigName;
    // The config is looked for before the .git check, so a config in the repository's top folder
    // is still found. With the error_code overloads, a folder that cannot be examined counts as
    // holding nothing.
    if (fs::is_regular_file(candidate, ignored)) return candidate.string();
    if (fs::exists(folder / ".git", ignored) || folder == folder.parent_path()) return std::nullopt;
  }
}

RepositoryConfig readRepositoryConfig(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::error_code ignored;
  // Refuses folders as well as files that fail to open, so a folder path gets the same "cannot be
  // read" message.
  if (!in || fs::is_directory(path, ignored)) throw RepositoryConfigError(path + ": cannot be read");
  std::ostringstream text;
  text << in.rdbuf();
  RepositoryConfig config;
  config.path = path;
  // Recorded so that each ignore rule's paths are taken relative to the config's own folder.
  config.folder = fs::path(path).parent_path().string();
  toml::table root;
  try {
    root = toml::parse(text.str(), path);
  } catch (const toml::parse_error& error) {
    // A syntax error is reported at the position the parser gives.
    fail(path, error.source(), std::string(error.description()));
  }
  // Keys are handled in table order, and the first invalid one throws, so none after it is read.
  for (const auto& [key, value] : root) readKey(path, key.str(), value, config);
  return config;
}

}  // namespace varnel::cli
