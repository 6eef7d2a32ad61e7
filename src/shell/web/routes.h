// The loopback server's addresses. Anything under /api/ is the API and needs
// the token; every other GET names a page file.
//
//   POST /api/call/<Operation>   body: the JSON argument list; 200 with the
//                                JSON result, or 422 with the error's text
//   GET  /api/events?token=...   server-sent events (the token travels in the
//                                query because EventSource sets no headers)
//   POST /api/test/answers       test mode only: queue dialog answers
//   GET  /api/test/requests      test mode only: the dialogs asked for so far
//   POST /api/test/drop          test mode only: report dropped paths
//
// Pure, safe from any thread.
#pragma once

#include <string>
#include <string_view>

namespace varnel::shell::web {

enum class Route { page, call, events, testAnswers, testRequests, testDrop, notFound };

struct Target {
  Route route = Route::notFound;
  std::string name;  // the operation of a call, or the page path
};

Target route(std::string_view method, std::string_view path, bool testMode);

// Whether a request for the route must carry the token.
bool needsToken(Route route);

}  // namespace varnel::shell::web
