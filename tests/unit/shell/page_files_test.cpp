// The built-in page files and how they are found and typed.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "shell/page/page_files.h"

namespace varnel::shell::page {
namespace {

TEST(PageFiles, HoldsThePageItsScriptAndItsStyleSheet) {
  for (const char* path : {"index.html", "assets/app.js", "assets/app.css"}) {
    const File* file = find(path);
    ASSERT_NE(file, nullptr) << path;
    EXPECT_FALSE(file->bytes.empty()) << path;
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
  EXPECT_EQ(find("/assets/app.js"), find("assets/app.js"));
}

TEST(PageFiles, NothingOutsideTheTableIsFound) {
  for (const char* path : {"/assets/", "/assets/../index.html", "/index.html?x=1", "/INDEX.HTML", "//index.html",
                           "/assets/app.js.map", "/etc/passwd", "assets"}) {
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
  EXPECT_EQ(mimeType("assets/app.js"), "text/javascript");
  EXPECT_EQ(mimeType("index.html"), "text/html");
  EXPECT_EQ(mimeType("assets/app.css"), "text/css");
  EXPECT_EQ(mimeType("icon.svg"), "image/svg+xml");
  EXPECT_EQ(mimeType("data.json"), "application/json");
  EXPECT_EQ(mimeType("archive.js.gz"), "application/octet-stream");
  EXPECT_EQ(mimeType("README"), "application/octet-stream");
}

}  // namespace
}  // namespace varnel::shell::page
