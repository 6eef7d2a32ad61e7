/*
 * Turns a method and a decoded path into a Route and, for pages and calls, a name. Non-API GETs
 * are pages, POSTs under /api/call/ are calls, and the test routes exist only in test mode;
 * everything else is notFound.
 */
#include "shell/web/routes.h"

#include <algorithm>
#include <cctype>

namespace varnel::shell::web {

namespace {

constexpr std::string_view api = "/api/";
constexpr std::string_view callPrefix = "/api/call/";

bool operationName(std::string_view name) {
  return !name.empty() &&
         std::all_of(name.begin(), name.end(), [](unsigned char c) { return std::isalnum(c) || c == '_'; });
}

Target testRoute(std::string_view method, std::string_view path) {
  if (method == "POST" && path == "/api/test/answers") return {Route::testAnswers, {}};
  if (method == "GET" && path == "/api/test/requests") return {Route::testRequests, {}};
  if (method == "POST" && path == "/api/test/drop") return {Route::testDrop, {}};
  return {};
}

}  // namespace

Target route(std::string_view method, std::string_view path, bool testMode) {
  if (!path.starts_with(api)) {
    if (method == "GET") return {Route::page, std::string(path)};
    return {};
  }
  if (method == "POST" && path.starts_with(callPrefix)) {
    const std::string_view name = path.substr(callPrefix.size());
    // A name that is empty or holds anything but letters, digits and '_' is notFound at once, so
    // "/api/call/a/b" never reaches a call.
    if (operationName(name)) return {Route::call, std::string(name)};
    return {};
  }
  if (method == "GET" && path == "/api/events") return {Route::events, {}};
  if (testMode) return testRoute(method, path);
  return {};
}

// notFound needs no token, so an unknown /api/ address gets its 404 even from a request without
// one.
bool needsToken(Route route) { return route != Route::page && route != Route::notFound; }

}  // namespace varnel::shell::web
