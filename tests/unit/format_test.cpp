/*
 * Checks that Format chooses a reader from the last path element alone, ignoring case and
 * accepting either separator. It also checks that lastPathElement splits on both separators and
 * drops a trailing one.
 */
#include <gtest/gtest.h>

#include "readers/parse.h"

namespace varnel::config {
namespace {

TEST(Format, FromTheLastPathElement) {
  // ".env.production" and "api.env" are env files, while ".envrc" and "prod.env.bak" are not.
  // "dir.json/file" gives no format, because only the last element counts.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {".env", "env"},
      {".env.production", "env"},
      {"api.env", "env"},
      {"API.ENV", "env"},
      {"/srv/app/.env.local", "env"},
      {"C:\\app\\prod.env", "env"},
      {"config.YML", "yaml"},
      {"config.yaml", "yaml"},
      {"a.json", "json"},
      {"Cargo.TOML", "toml"},
      {"php.ini", "ini"},
      {".envrc", ""},
      {"prod.env.bak", ""},
      {"settings.json5", ""},
      {"notes.txt", ""},
      {"Makefile", ""},
      {"dir.json/file", ""},
      {"", ""},
  };
  for (const auto& [path, format] : cases) EXPECT_EQ(Format(path), format) << path;
}

TEST(LastPathElement, BothSeparators) {
  EXPECT_EQ(lastPathElement("/a/b/c.json"), "c.json");
  EXPECT_EQ(lastPathElement("a\\b\\C.Json"), "C.Json");
  EXPECT_EQ(lastPathElement("plain"), "plain");
  // A trailing separator is dropped, so a folder path still yields its own name.
  EXPECT_EQ(lastPathElement("/a/dir/"), "dir");
}

}  // namespace
}  // namespace varnel::config
