// The start-up check of the WebKitGTK runtime.
#include <gtest/gtest.h>

#include <stdexcept>

#include "shell/desktop/runtime_check.h"

namespace varnel::shell::desktop {
namespace {

// A VersionQuery that always returns `version`, so checkRuntime can be fed any text.
VersionQuery answers(std::string version) {
  return [version] { return version; };
}

TEST(CompareVersions, OrdersByEachPartAsANumber) {
  EXPECT_LT(compareVersions("2.38.6", "2.40.0"), 0);
  EXPECT_GT(compareVersions("2.50.6", "2.40.0"), 0);
  // Compared as numbers, 100 is greater than 99, although the text "1" sorts before "9".
  EXPECT_GT(compareVersions("2.100.0", "2.99.9"), 0);  // not by text
  EXPECT_LT(compareVersions("1.99.99", "2.0.0"), 0);
  EXPECT_EQ(compareVersions("2.40.0", "2.40.0"), 0);
}

TEST(CompareVersions, MissingPartsCountAsZero) {
  // "2.40" is padded to "2.40.0", so the two compare equal.
  EXPECT_EQ(compareVersions("2.40", "2.40.0"), 0);
  EXPECT_LT(compareVersions("2.40", "2.40.1"), 0);
  EXPECT_GT(compareVersions("2.40.0.1", "2.40"), 0);
}

TEST(CompareVersions, RefusesTextsThatAreNoVersion) {
  // An empty text, an empty part, a trailing dot, a prefix, a suffix and a leading space each
  // throw VersionError.
  for (const char* bad : {"", "2..40", "2.40.", "v2.40", "2.40.0-beta", " 2.40"}) {
    EXPECT_THROW(compareVersions(bad, "2.40.0"), VersionError) << bad;
  }
}

TEST(CheckRuntime, AcceptsTheMinimumExactlyAndNewer) {
  // 2.40.0 itself passes, while 2.39.99 below is refused.
  EXPECT_EQ(checkRuntime(answers("2.40.0")), std::nullopt);
  EXPECT_EQ(checkRuntime(answers("2.50.6")), std::nullopt);
}

TEST(CheckRuntime, RefusesAnOlderRuntimeNamingItsVersion) {
  EXPECT_EQ(checkRuntime(answers("2.39.99")), "WebKitGTK 2.39.99 is too old; install a supported runtime separately");
}

TEST(CheckRuntime, AMissingRuntimeAsksForItsInstallation) {
  // An empty version is read as no runtime installed at all.
  EXPECT_EQ(checkRuntime(answers("")),
            "WebKitGTK runtime is required. Install it separately before running Varnel. No runtime will be "
            "downloaded");
}

TEST(CheckRuntime, AFailingQueryIsReportedWithItsMessage) {
  // An exception from the query is caught and its message appended to a fixed prefix.
  const VersionQuery failing = []() -> std::string { throw std::runtime_error("library not loaded"); };
  EXPECT_EQ(checkRuntime(failing), "WebKitGTK check failed: library not loaded");
}

TEST(CheckRuntime, AFailingComparisonIsReportedUnchanged) {
  // The VersionError that "2.x" raises reaches the caller as its message.
  EXPECT_EQ(checkRuntime(answers("2.x")), "WebKitGTK version \"2.x\" cannot be read");
}

TEST(CheckRuntime, TheLibraryThisProgramRunsWithPasses) {
  // Queries the WebKitGTK library actually loaded with this test binary.
  EXPECT_FALSE(installedWebKitVersion().empty());
  EXPECT_EQ(checkRuntime(), std::nullopt);
}

}  // namespace
}  // namespace varnel::shell::desktop
