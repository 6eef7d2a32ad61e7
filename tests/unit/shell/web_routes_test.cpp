// The loopback server's addresses.
#include <gtest/gtest.h>

#include "shell/web/routes.h"

namespace varnel::shell::web {
namespace {

// The third argument is the test-mode flag. A GET outside /api is a page named by its raw path,
// while a POST to a page path is not found.
TEST(Routes, PageFilesAreAnyOtherGet) {
  EXPECT_EQ(route("GET", "/", false).route, Route::page);
  const Target script = route("GET", "/assets/app.js", false);
  EXPECT_EQ(script.route, Route::page);
  EXPECT_EQ(script.name, "/assets/app.js");
  EXPECT_EQ(route("POST", "/index.html", false).route, Route::notFound);
}

TEST(Routes, CallsNameTheirOperation) {
  // The name is the one segment after /api/call/, given without that prefix.
  const Target call = route("POST", "/api/call/LoadPaths", false);
  EXPECT_EQ(call.route, Route::call);
  EXPECT_EQ(call.name, "LoadPaths");
  // Any well-formed name reaches the table, which knows the operations.
  EXPECT_EQ(route("POST", "/api/call/NotAnOperation", false).route, Route::call);
}

TEST(Routes, MalformedCallsAreNotFound) {
  // Empty, multi-segment, percent-escaped and dot-segment names are rejected here, so none of them
  // reaches the operation table.
  for (const char* path : {"/api/call/", "/api/call/Load/Paths", "/api/call/Load%20Paths", "/api/call/../events"}) {
    EXPECT_EQ(route("POST", path, false).route, Route::notFound) << path;
  }
  // Calls are POST only, even for a well-formed name.
  EXPECT_EQ(route("GET", "/api/call/Files", false).route, Route::notFound);
}

TEST(Routes, EventsAreOneStream) {
  EXPECT_EQ(route("GET", "/api/events", false).route, Route::events);
  EXPECT_EQ(route("POST", "/api/events", false).route, Route::notFound);
}

// The same three addresses answer not found when the flag is off.
TEST(Routes, TheTestApiExistsOnlyInTestMode) {
  EXPECT_EQ(route("POST", "/api/test/answers", true).route, Route::testAnswers);
  EXPECT_EQ(route("GET", "/api/test/requests", true).route, Route::testRequests);
  EXPECT_EQ(route("POST", "/api/test/drop", true).route, Route::testDrop);
  for (const auto& [method, path] : {std::pair{"POST", "/api/test/answers"}, {"GET", "/api/test/requests"},
                                     {"POST", "/api/test/drop"}}) {
    EXPECT_EQ(route(method, path, false).route, Route::notFound) << path;
  }
}

TEST(Routes, UnknownApiAddressesAreNeverPages) {
  // Even in test mode, an /api address with no route is not found rather than served as a page
  // like other GETs.
  EXPECT_EQ(route("GET", "/api/", true).route, Route::notFound);
  EXPECT_EQ(route("GET", "/api/anything", true).route, Route::notFound);
}

TEST(Routes, TheApiNeedsTheTokenAndPagesDoNot) {
  EXPECT_FALSE(needsToken(Route::page));
  EXPECT_FALSE(needsToken(Route::notFound));
  // Only page and notFound go without the token; every API route needs it, including the test
  // ones.
  for (Route r : {Route::call, Route::events, Route::testAnswers, Route::testRequests, Route::testDrop}) {
    EXPECT_TRUE(needsToken(r));
  }
}

}  // namespace
}  // namespace varnel::shell::web
