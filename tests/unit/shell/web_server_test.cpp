// varnel-web's server over real loopback sockets: who it answers, calls,
// the test API and the event stream.
#include <httplib.h>

#include <gtest/gtest.h>

#include <thread>

#include "app/app.h"
#include "shell/page/page_files.h"
#include "shell/web/server.h"
#include "temp_folder.h"

namespace varnel::shell::web {
namespace {

constexpr const char* token = "feedfacefeedfacefeedfacefeedfacefeedfacefeedfacefeedfacefeedface";
const std::string fixture = std::string(VARNEL_FIXTURES_DIR) + "/valid.json";

class LoopbackServer : public ::testing::TestWithParam<bool> {
 protected:
  LoopbackServer()
      : app(storage::SettingsStore([this](std::string&) -> std::optional<std::string> { return config.path(); })),
        server(app, GetParam(), token) {
    app.startup(server.shell());
    client = std::make_unique<httplib::Client>("127.0.0.1", server.bind());
    client->set_read_timeout(10, 0);
    serving = std::thread([this] { server.run(); });
  }
  ~LoopbackServer() override {
    server.stop();
    serving.join();
  }

  httplib::Client& http() { return *client; }
  httplib::Result call(const std::string& op, const std::string& args, const std::string& withToken = token) {
    return http().Post(("/api/call/" + op).c_str(), {{"X-Varnel-Token", withToken}}, args, "application/json");
  }
  httplib::Result post(const std::string& path, const std::string& body) {
    return http().Post(path.c_str(), {{"X-Varnel-Token", token}}, body, "application/json");
  }

  test::TempFolder config;
  app::App app;
  Server server;
  std::unique_ptr<httplib::Client> client;
  std::thread serving;
};

class Browser : public LoopbackServer {};
class BrowserOnly : public LoopbackServer {};
class TestMode : public LoopbackServer {};

TEST_P(Browser, ServesThePageWithItsPolicyWithoutAToken) {
  const auto res = http().Get("/");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200);
  EXPECT_EQ(res->get_header_value("Content-Type"), "text/html; charset=utf-8");
  EXPECT_EQ(res->get_header_value("Content-Security-Policy"), page::contentSecurityPolicy);
  EXPECT_EQ(res->body, page::find("index.html")->bytes);
  const auto script = http().Get("/js/views/inspect.js");
  ASSERT_TRUE(script);
  EXPECT_EQ(script->get_header_value("Content-Type"), "text/javascript; charset=utf-8");
  EXPECT_EQ(http().Get("/js/missing.js")->status, 404);
}

TEST_P(Browser, RefusesAnyOtherHost) {
  for (const char* host : {"evil.example", "localhost:1", "127.0.0.1"}) {
    const auto page = http().Get("/", {{"Host", host}});
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 403) << host;
    const auto api = http().Post("/api/call/Files", {{"Host", host}, {"X-Varnel-Token", token}}, "[]",
                                 "application/json");
    EXPECT_EQ(api->status, 403) << host;
  }
}

TEST_P(Browser, CallsNeedTheToken) {
  EXPECT_EQ(call("Files", "[]", "")->status, 403);
  EXPECT_EQ(call("Files", "[]", std::string(token).replace(0, 1, "0"))->status, 403);
  EXPECT_EQ(http().Post("/api/call/Files", "[]", "application/json")->status, 403);
  const auto res = http().Post(("/api/call/Files?token=" + std::string(token)).c_str(), "[]", "application/json");
  EXPECT_EQ(res->status, 200);
}

TEST_P(Browser, ACallAnswersItsResultOrItsErrorText) {
  const auto files = call("Files", "[]");
  ASSERT_TRUE(files);
  EXPECT_EQ(files->status, 200);
  EXPECT_EQ(files->body, "[]");
  EXPECT_EQ(files->get_header_value("Content-Type"), "application/json; charset=utf-8");

  const auto refused = call("Remove", "[]");
  EXPECT_EQ(refused->status, 422);
  EXPECT_EQ(refused->body, "Remove takes 1 argument");
  EXPECT_EQ(call("Shutdown", "[]")->body, "unknown operation Shutdown");
}

// Compressing costs far more time than loopback saves: seconds for the
// megabytes of an Inspect page of a large file.
TEST_P(Browser, RepliesAreNotCompressedForABrowserThatAcceptsIt) {
  const httplib::Headers headers = {{"X-Varnel-Token", token}, {"Accept-Encoding", "gzip, deflate, br"}};
  const auto files = http().Post("/api/call/Files", headers, "[]", "application/json");
  ASSERT_TRUE(files);
  EXPECT_EQ(files->status, 200);
  EXPECT_EQ(files->get_header_value("Content-Encoding"), "");
  EXPECT_EQ(files->body, "[]");
}

TEST_P(Browser, AReplyCountsTheEventsPublishedBeforeIt) {
  const auto loaded = call("LoadPaths", "[[\"" + fixture + "\"]]");
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->status, 200);
  EXPECT_EQ(loaded->get_header_value("X-Varnel-Events"), "1");  // "Imported 1 / 1 files"
}

TEST_P(BrowserOnly, DialogsFailOutsideTestModeAndItsApiIsAbsent) {
  const auto picked = call("AddFiles", "[]");
  EXPECT_EQ(picked->status, 422);
  EXPECT_EQ(picked->body, "no file picker in browser mode; type the full paths instead");
  EXPECT_EQ(call("AddFolder", "[]")->body, "no folder picker in browser mode; type the full path instead");
  EXPECT_EQ(post("/api/test/answers", "[]")->status, 404);
  EXPECT_EQ(post("/api/test/drop", "[]")->status, 404);
}

TEST_P(TestMode, PickersAnswerFromTheQueuedScript) {
  EXPECT_EQ(post("/api/test/answers", R"([{"paths": [")" + fixture + R"("]}])")->status, 204);
  const auto loaded = call("AddFiles", "[]");
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->status, 200);
  EXPECT_NE(loaded->body.find("\"name\": \"valid.json\""), std::string::npos) << loaded->body;
  const auto asked = http().Get("/api/test/requests", {{"X-Varnel-Token", token}});
  EXPECT_NE(asked->body.find(R"("kind":"openFiles","title":"Choose configuration files")"), std::string::npos)
      << asked->body;
}

TEST_P(TestMode, AQueuedFailureIsTheOperationsError) {
  post("/api/test/answers", R"([{"error": "picker crashed"}])");
  const auto failed = call("AddFolder", "[]");
  EXPECT_EQ(failed->status, 422);
  EXPECT_EQ(failed->body, "picker crashed");
}

TEST_P(TestMode, MalformedAnswersAreRefused) {
  EXPECT_EQ(post("/api/test/answers", "{")->status, 400);
  EXPECT_EQ(post("/api/test/answers", R"([{"paths": "not a list"}])")->status, 400);
  EXPECT_EQ(post("/api/test/drop", R"({"paths": []})")->status, 400);
}

// Reads the stream until `want` has been seen, then hangs up.
std::string readEvents(httplib::Client& client, const std::string& want) {
  std::string stream;
  client.Get(("/api/events?token=" + std::string(token)).c_str(), [&](const char* data, std::size_t size) {
    stream.append(data, size);
    return stream.find(want) == std::string::npos;
  });
  return stream;
}

TEST_P(TestMode, TheStreamStartsWithItsBaselineThenDeliversEvents) {
  post("/api/test/drop", R"(["/tmp/a.env", "/tmp/b \"c\".env"])");
  const std::string stream = readEvents(http(), "drop");
  EXPECT_EQ(stream.substr(0, stream.find("\n\n")), "retry: 1000\ndata: {\"seq\":0}");
  EXPECT_NE(stream.find(R"(data: {"name":"drop","seq":1,"text":"[\"/tmp/a.env\",\"/tmp/b \\\"c\\\".env\"]"})"),
            std::string::npos)
      << stream;
}

TEST_P(TestMode, EventsNeedTheToken) {
  const auto res = http().Get("/api/events");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 403);
}

INSTANTIATE_TEST_SUITE_P(BothModes, Browser, ::testing::Bool());
INSTANTIATE_TEST_SUITE_P(Off, BrowserOnly, ::testing::Values(false));
INSTANTIATE_TEST_SUITE_P(On, TestMode, ::testing::Values(true));

}  // namespace
}  // namespace varnel::shell::web
