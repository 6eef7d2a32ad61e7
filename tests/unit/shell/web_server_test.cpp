// varnel-web's server over real loopback sockets: who it answers, calls,
// the test API and the event stream.
#include <gtest/gtest.h>

#include <thread>

#include "app/app.h"
#include "shell/page/page_files.h"
#include "shell/web/server.h"
#include "temp_folder.h"
#include "web_server_fixture.h"

namespace varnel::shell::web {
namespace {

using test::token;

// Each test runs per mode: the bool parameter is the server's test-mode flag, passed to the
// fixture.
class Browser : public test::LoopbackServer, public ::testing::WithParamInterface<bool> {
 protected:
  Browser() : LoopbackServer(GetParam()) {}
};
// These two add only a suite name, so the instantiations at the end can run each of them in a
// single mode.
class BrowserOnly : public Browser {};
class TestMode : public Browser {};

TEST_P(Browser, ServesThePageWithItsPolicyWithoutAToken) {
  const auto res = http().get("/");
  EXPECT_EQ(res.status, 200);
  EXPECT_EQ(res.header("Content-Type"), "text/html; charset=utf-8");
  EXPECT_EQ(res.header("Content-Security-Policy"), page::contentSecurityPolicy);
  EXPECT_EQ(res.header("Cache-Control"), "no-store");
  // Pages are the embedded page files byte for byte, served with the shared policy and no caching.
  EXPECT_EQ(res.body, page::find("index.html")->bytes);
  const auto script = http().get("/js/views/inspect.js");
  EXPECT_EQ(script.header("Content-Type"), "text/javascript; charset=utf-8");
  EXPECT_EQ(script.body, page::find("js/views/inspect.js")->bytes);
  // A percent-escaped path decodes to the same file, and an unknown file answers 404.
  EXPECT_EQ(http().get("/js/views/%69nspect.js").body, page::find("js/views/inspect.js")->bytes);
  EXPECT_EQ(http().get("/js/missing.js").status, 404);
}

TEST_P(Browser, RefusesAnyOtherHost) {
  // Only the server's own loopback address with its port passes. Another name, another port, or
  // the address without a port gets 403, for pages and calls alike, even with the right token.
  for (const char* host : {"evil.example", "localhost:1", "127.0.0.1"}) {
    const auto page = http().get("/", {{"Host", host}});
    EXPECT_EQ(page.status, 403) << host;
    EXPECT_EQ(page.body, "this server answers only at its loopback address");
    const auto api = http().post("/api/call/Files", "[]", {{"Host", host}, {"X-Varnel-Token", token}});
    EXPECT_EQ(api.status, 403) << host;
  }
}

TEST_P(Browser, CallsNeedTheToken) {
  // The token may come from X-Varnel-Token or from a token query parameter. An empty token, a
  // token with its first character changed, or no token at all gets 403.
  EXPECT_EQ(call("Files", "[]", "").status, 403);
  EXPECT_EQ(call("Files", "[]", std::string(token).replace(0, 1, "0")).body, "missing or wrong token");
  EXPECT_EQ(http().post("/api/call/Files", "[]").status, 403);
  EXPECT_EQ(http().post("/api/call/Files?token=" + std::string(token), "[]").status, 200);
  EXPECT_EQ(http().post("/api/call/Files?x=1&token=" + std::string(token), "[]").status, 200);
}

TEST_P(Browser, ACallAnswersItsResultOrItsErrorText) {
  const auto files = call("Files", "[]");
  EXPECT_EQ(files.status, 200);
  EXPECT_EQ(files.body, "[]");
  EXPECT_EQ(files.header("Content-Type"), "application/json; charset=utf-8");

  // A refusal answers 422 with the error's text as the body; an unknown operation also answers
  // with its text.
  const auto refused = call("Remove", "[]");
  EXPECT_EQ(refused.status, 422);
  EXPECT_EQ(refused.body, "Remove takes 1 argument");
  EXPECT_EQ(call("Shutdown", "[]").body, "unknown operation Shutdown");
}

// Compressing costs far more time than loopback saves: seconds for the
// megabytes of an Inspect page of a large file.
TEST_P(Browser, RepliesAreNotCompressedForABrowserThatAcceptsIt) {
  const auto files =
      http().post("/api/call/Files", "[]", {{"X-Varnel-Token", token}, {"Accept-Encoding", "gzip, deflate, br"}});
  EXPECT_EQ(files.status, 200);
  EXPECT_EQ(files.header("Content-Encoding"), "");
  EXPECT_EQ(files.body, "[]");
}

TEST_P(Browser, AReplyCountsTheEventsPublishedBeforeIt) {
  // Loading the fixture publishes one event before the reply is sent, so the reply's
  // X-Varnel-Events header counts it.
  const auto loaded = call("LoadPaths", "[[\"" + test::fixture + "\"]]");
  EXPECT_EQ(loaded.status, 200);
  EXPECT_EQ(loaded.header("X-Varnel-Events"), "1");  // "Imported 1 / 1 files"
}

TEST_P(Browser, AKeptAliveConnectionServesOneRequestAfterAnother) {
  test::RawClient client(server.port());
  const std::string request = "POST /api/call/Files HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(server.port()) +
                              "\r\nX-Varnel-Token: " + token + "\r\nContent-Length: 2\r\n\r\n[]";
  // Both requests go out in one write. The second reply must follow right after the first body,
  // which shows that the server keeps reading the same connection after it answers.
  ASSERT_TRUE(client.send(request + request));
  ASSERT_TRUE(client.await("[]HTTP/1.1 200 OK"));
  EXPECT_TRUE(client.await("\r\n\r\n[]", std::chrono::seconds(5)));
}

// The body is held back until the interim 100 Continue arrives, so the test shows that the server
// answers Expect before reading the body.
TEST_P(Browser, AClientThatAsksBeforeSendingItsBodyIsToldToGoOn) {
  test::RawClient client(server.port());
  ASSERT_TRUE(client.send("POST /api/call/Files HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(server.port()) +
                          "\r\nX-Varnel-Token: " + token + "\r\nExpect: 100-continue\r\nContent-Length: 2\r\n\r\n"));
  ASSERT_TRUE(client.await("HTTP/1.1 100 Continue\r\n\r\n"));
  ASSERT_TRUE(client.send("[]"));
  EXPECT_TRUE(client.await("HTTP/1.1 200 OK"));
}

TEST_P(BrowserOnly, DialogsFailOutsideTestModeAndItsApiIsAbsent) {
  // Outside test mode the pickers fail with a text asking for typed paths, and the test API
  // answers 404 even with the token.
  const auto picked = call("AddFiles", "[]");
  EXPECT_EQ(picked.status, 422);
  EXPECT_EQ(picked.body, "no file picker in browser mode; type the full paths instead");
  EXPECT_EQ(call("AddFolder", "[]").body, "no folder picker in browser mode; type the full path instead");
  EXPECT_EQ(post("/api/test/answers", "[]").status, 404);
  EXPECT_EQ(post("/api/test/drop", "[]").status, 404);
}

TEST_P(TestMode, PickersAnswerFromTheQueuedScript) {
  // The queued answer is used by the next picker call, and the request log records which dialog
  // was asked for and its title.
  EXPECT_EQ(post("/api/test/answers", R"([{"paths": [")" + test::fixture + R"("]}])").status, 204);
  const auto loaded = call("AddFiles", "[]");
  EXPECT_EQ(loaded.status, 200);
  EXPECT_NE(loaded.body.find("\"name\": \"valid.json\""), std::string::npos) << loaded.body;
  const auto asked = http().get("/api/test/requests", {{"X-Varnel-Token", token}});
  EXPECT_NE(asked.body.find(R"("kind":"openFiles","title":"Choose configuration files")"), std::string::npos)
      << asked.body;
}

TEST_P(TestMode, AQueuedFailureIsTheOperationsError) {
  // A queued error entry makes the picker fail, and its text becomes the 422 body.
  post("/api/test/answers", R"([{"error": "picker crashed"}])");
  const auto failed = call("AddFolder", "[]");
  EXPECT_EQ(failed.status, 422);
  EXPECT_EQ(failed.body, "picker crashed");
}

TEST_P(TestMode, MalformedAnswersAreRefused) {
  // Broken JSON, a paths value that is not a list, and a drop body that is an object rather than a
  // list all answer 400.
  EXPECT_EQ(post("/api/test/answers", "{").status, 400);
  EXPECT_EQ(post("/api/test/answers", R"([{"paths": "not a list"}])").status, 400);
  EXPECT_EQ(post("/api/test/drop", R"({"paths": []})").status, 400);
}

TEST_P(TestMode, TheStreamStartsWithItsBaselineThenDeliversEvents) {
  // The stream opens with its headers, a retry of 1000 and a baseline seq 0. The drop then arrives
  // as seq 1, with its paths as JSON text whose quotes are escaped once in the list and again in
  // the event's text.
  auto stream = openStream();
  post("/api/test/drop", R"(["/tmp/a.env", "/tmp/b \"c\".env"])");
  ASSERT_TRUE(stream->await("drop")) << stream->received();
  const std::string& text = stream->received();
  EXPECT_NE(text.find("Content-Type: text/event-stream\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\r\n\r\nretry: 1000\ndata: {\"seq\":0}\n\n"), std::string::npos) << text;
  EXPECT_NE(text.find(R"(data: {"name":"drop","seq":1,"text":"[\"/tmp/a.env\",\"/tmp/b \\\"c\\\".env\"]"})"),
            std::string::npos)
      << text;
}

// A stream opened with no token in its query gets 403.
TEST_P(TestMode, EventsNeedTheToken) { EXPECT_EQ(http().get("/api/events").status, 403); }

// Events are live: a page that subscribes learns the state by calling, and
// hears only what happens from then on.
TEST_P(TestMode, AStreamGetsNoEventFromBeforeItOpened) {
  ASSERT_EQ(call("LoadPaths", "[[\"" + test::fixture + "\"]]").status, 200);  // "Imported 1 / 1 files"
  // The stream opens only after the load, so its baseline reads seq 1, the one event the load
  // published, and the import's own text is never replayed.
  auto stream = openStream();
  post("/api/test/drop", R"(["/tmp/a.env"])");
  ASSERT_TRUE(stream->await("drop")) << stream->received();
  EXPECT_NE(stream->received().find("data: {\"seq\":1}\n\n"), std::string::npos) << stream->received();
  EXPECT_EQ(stream->received().find("Imported"), std::string::npos) << stream->received();
}

class StartUpNotice : public test::LoopbackServer {
 protected:
  // A settings file is written before start and reported unreadable at start-up, so a notice is
  // pending before any stream exists.
  StartUpNotice() : LoopbackServer(false, {}, R"({"theme": "neon"})") {}
};

// No page could listen when start-up read the settings: the first one to
// subscribe hears of the failure, and only that one.
TEST_F(StartUpNotice, ReachesTheFirstStreamOnly) {
  const std::string notice =
      R"(data: {"name":"notice","seq":1,"text":"Settings were unreadable. Safe defaults are active."})";
  // The pending notice goes out as seq 1, right after the first stream's baseline seq 0.
  auto first = openStream();
  ASSERT_TRUE(first->await(notice)) << first->received();
  EXPECT_NE(first->received().find("data: {\"seq\":0}\n\n"), std::string::npos) << first->received();
  first->close();

  // The second stream's baseline is seq 1, counting the notice already delivered. Even after an
  // unrelated call, it hears no notice within 200 ms.
  auto second = openStream();
  post("/api/call/Files", "[]");
  EXPECT_FALSE(second->await("notice", std::chrono::milliseconds(200))) << second->received();
  EXPECT_NE(second->received().find("data: {\"seq\":1}\n\n"), std::string::npos) << second->received();
}

// Browser runs in both modes, BrowserOnly only with test mode off, and TestMode only with it on.
INSTANTIATE_TEST_SUITE_P(BothModes, Browser, ::testing::Bool());
INSTANTIATE_TEST_SUITE_P(Off, BrowserOnly, ::testing::Values(false));
INSTANTIATE_TEST_SUITE_P(On, TestMode, ::testing::Values(true));

}  // namespace
}  // namespace varnel::shell::web
