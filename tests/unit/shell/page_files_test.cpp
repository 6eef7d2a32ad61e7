// The built-in page files and how they are found and typed.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <string>

#include "shell/page/page_files.h"

namespace varnel::shell::page {
namespace {

TEST(PageFiles, HoldsThePageItsScriptAndItsStyleSheet) {
  for (const char* path : {"index.html", "js/main.js", "app.css"}) {
    const File* file = find(path);
    ASSERT_NE(file, nullptr) << path;
    EXPECT_FALSE(file->bytes.empty()) << path;
  }
}

// The script is a tree of modules: every module a built-in one imports must
// be built in too, or the page stops at its first line.
TEST(PageFiles, EveryImportedModuleIsBuiltIn) {
  const std::regex specifier(R"(from '(\.{1,2}/[^']+)')");
  int imports = 0;
  for (const File& file : files()) {
    if (!file.path.ends_with(".js")) continue;
    const std::string text(file.bytes);
    const std::filesystem::path folder = std::filesystem::path(std::string(file.path)).parent_path();
    for (auto it = std::sregex_iterator(text.begin(), text.end(), specifier); it != std::sregex_iterator(); ++it) {
      const std::string target = (folder / (*it)[1].str()).lexically_normal().generic_string();
      EXPECT_NE(find(target), nullptr) << file.path << " imports " << (*it)[1].str();
      ++imports;
    }
  }
  EXPECT_GT(imports, 0) << "the main script imports its modules";
}

// WebKit runs a module only when it comes typed as JavaScript; the desktop
// scheme and the browser mode both type files by mimeType.
TEST(PageFiles, EveryModuleIsTypedAsJavaScript) {
  for (const File& file : files()) {
    if (file.path.ends_with(".js")) {
      EXPECT_EQ(mimeType(file.path), "text/javascript") << file.path;
    }
  }
}

TEST(PageFiles, AreSortedSoLookupsFindEveryOne) {
  const auto all = files();
  EXPECT_TRUE(std::is_sorted(all.begin(), all.end(), [](const File& a, const File& b) { return a.path < b.path; }));
  for (const File& f : all) EXPECT_EQ(find(f.path), &f) << f.path;
}

TEST(PageFiles, TheRootNamesTheDocument) {
  EXPECT_EQ(find("/"), find("index.html"));
  EXPECT_EQ(find(""), find("index.html"));
  EXPECT_EQ(find("/js/main.js"), find("js/main.js"));
}

TEST(PageFiles, NothingOutsideTheTableIsFound) {
  for (const char* path : {"/js/", "/js/../index.html", "/index.html?x=1", "/INDEX.HTML", "//index.html",
                           "/js/main.js.map", "/etc/passwd", "js"}) {
    EXPECT_EQ(find(path), nullptr) << path;
  }
}

TEST(PageFiles, BytesAreTheFilesExactly) {
  const std::string_view html = find("index.html")->bytes;
  EXPECT_TRUE(html.starts_with("<!doctype html>")) << html.substr(0, 40);
  EXPECT_EQ(html.back(), '\n');
}

TEST(PageFiles, TheDocumentCarriesTheSamePolicyTheShellsSend) {
  const std::string_view html = find("index.html")->bytes;
  const std::string meta = "content=\"" + std::string(contentSecurityPolicy) + "\"";
  EXPECT_NE(html.find(meta), std::string_view::npos);
}

TEST(MimeType, ModuleScriptsAreJavaScript) {
  EXPECT_EQ(mimeType("js/views/inspect.js"), "text/javascript");
  EXPECT_EQ(mimeType("index.html"), "text/html");
  EXPECT_EQ(mimeType("app.css"), "text/css");
  EXPECT_EQ(mimeType("icon.svg"), "image/svg+xml");
  EXPECT_EQ(mimeType("data.json"), "application/json");
  EXPECT_EQ(mimeType("archive.js.gz"), "application/octet-stream");
  EXPECT_EQ(mimeType("README"), "application/octet-stream");
}

}  // namespace
}  // namespace varnel::shell::page
