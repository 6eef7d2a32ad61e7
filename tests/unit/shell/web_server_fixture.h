// A varnel-web server on a free loopback port for one test, with its own
// settings folder (optionally holding a settings file written before start)
// and the clients to talk to it.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "app/app.h"
#include "loopback_client.h"
#include "shell/web/server.h"
#include "temp_folder.h"

namespace varnel::shell::web::test {

inline constexpr const char* token = "feedfacefeedfacefeedfacefeedfacefeedfacefeedfacefeedfacefeedface";
inline const std::string fixture = std::string(VARNEL_FIXTURES_DIR) + "/valid.json";

class LoopbackServer : public ::testing::Test {
 protected:
  explicit LoopbackServer(bool testMode, ServerLimits limits = {}, std::optional<std::string> settingsFile = {})
      : app(storage::SettingsStore([this](std::string&) -> std::optional<std::string> { return config.path(); })),
        server(app, testMode, token, limits) {
    if (settingsFile) config.write("KESTRAVEN/Varnel/settings.json", *settingsFile);
    app.startup(server.shell());
    client.emplace(server.bind());
    serving = std::thread([this] { server.run(); });
  }
  ~LoopbackServer() override {
    server.stop();
    serving.join();
  }

  Client& http() { return *client; }
  Reply call(const std::string& op, const std::string& args, const std::string& withToken = token) {
    return http().post("/api/call/" + op, args, {{"X-Varnel-Token", withToken}});
  }
  Reply post(const std::string& path, const std::string& body) {
    return http().post(path, body, {{"X-Varnel-Token", token}});
  }
  std::string head(const std::string& requestLine, const std::string& fields = {}) const {
    return requestLine + "\r\nHost: 127.0.0.1:" + std::to_string(server.port()) + "\r\n" + fields;
  }

  // An event stream that has received its first message.
  std::unique_ptr<RawClient> openStream() {
    auto stream = std::make_unique<RawClient>(server.port());
    stream->send(head("GET /api/events?token=" + std::string(token) + " HTTP/1.1") + "\r\n");
    EXPECT_TRUE(stream->await("data: {\"seq\"")) << stream->received();
    return stream;
  }

  varnel::test::TempFolder config;
  app::App app;
  Server server;
  std::optional<Client> client;
  std::thread serving;
};

}  // namespace varnel::shell::web::test
