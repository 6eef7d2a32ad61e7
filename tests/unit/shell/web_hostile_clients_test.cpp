// varnel-web against local clients that do not play by the rules: floods of
// header lines, bodies too large, clients that trickle or say nothing, more
// connections and streams than it grants, and a stop while they are
// connected. The limits are small here so that the tests run fast.
#include <gtest/gtest.h>

#include <chrono>
#include <future>

#include "web_server_fixture.h"

namespace varnel::shell::web {
namespace {

using namespace std::chrono_literals;
using test::token;

ServerLimits small() {
  ServerLimits limits;
  limits.headerBytes = 2048;
  limits.headerFields = 10;
  limits.bodyBytes = 1024;
  limits.requestDeadline = 300ms;
  limits.connections = 4;
  limits.streams = 2;
  return limits;
}

class HostileClients : public test::LoopbackServer {
 protected:
  explicit HostileClients(ServerLimits limits = small()) : LoopbackServer(false, limits) {}

  std::string callHead(const std::string& fields) const {
    return head("POST /api/call/Files HTTP/1.1", "X-Varnel-Token: " + std::string(token) + "\r\n" + fields);
  }
};

struct RefusedHead {
  const char* what;
  std::string fields;
  const char* reply;
};

// Each head is refused on its own merits, whether or not its body follows.
TEST_F(HostileClients, RefusesAHeadBeforeReadingItsBody) {
  const RefusedHead cases[] = {
      {"header lines beyond the byte cap", "X-Fill: " + std::string(3000, 'a') + "\r\n",
       "HTTP/1.1 431 Request Header Fields Too Large"},
      {"more header fields than the cap", [] {
         std::string fields;
         for (int i = 0; i < 12; ++i) fields += "X-" + std::to_string(i) + ": a\r\n";
         return fields;
       }(),
       "HTTP/1.1 431 Request Header Fields Too Large"},
      {"a body over the cap", "Content-Length: 5000\r\n", "HTTP/1.1 413 Payload Too Large"},
  };
  for (const auto& c : cases) {
    test::RawClient client(server.port());
    client.send(callHead(c.fields) + "\r\n");
    EXPECT_TRUE(client.closedWithin(2s)) << c.what;
    EXPECT_TRUE(client.received().starts_with(c.reply)) << c.what << ": " << client.received();
  }
}

TEST_F(HostileClients, RefusesAWrongHostOrTokenWithoutWaitingForTheBody) {
  const std::string port = std::to_string(server.port());
  const std::string heads[] = {
      "POST /api/call/Files HTTP/1.1\r\nHost: evil.example\r\nX-Varnel-Token: " + std::string(token) +
          "\r\nContent-Length: 1000\r\n\r\n",
      "POST /api/call/Files HTTP/1.1\r\nHost: 127.0.0.1:" + port + "\r\nContent-Length: 1000\r\n\r\n",
  };
  for (const auto& head : heads) {
    test::RawClient client(server.port());
    client.send(head);
    ASSERT_TRUE(client.await("HTTP/1.1 403 Forbidden", 200ms)) << head;
    EXPECT_TRUE(client.closedWithin(1s));
  }
}

TEST_F(HostileClients, ClosesAClientThatTricklesItsRequestAtTheDeadline) {
  test::RawClient trickling(server.port());
  trickling.send(callHead("X-Slow: "));
  const auto started = std::chrono::steady_clock::now();
  bool open = true;
  while (open && std::chrono::steady_clock::now() - started < 3s) {
    open = trickling.send("a") && !trickling.closedWithin(50ms);
  }
  EXPECT_FALSE(open) << "still open after 3 s of a byte every 50 ms";
}

TEST_F(HostileClients, ClosesAnIdleConnectionAtTheDeadline) {
  test::RawClient silent(server.port());
  EXPECT_TRUE(silent.closedWithin(2s));

  // The same once a request has been answered on a kept-alive connection.
  test::RawClient kept(server.port());
  kept.send(callHead("Content-Length: 2\r\n") + "\r\n[]");
  EXPECT_TRUE(kept.closedWithin(2s));
  EXPECT_TRUE(kept.received().starts_with("HTTP/1.1 200 OK")) << kept.received();
}

class HostileClientsWithTime : public HostileClients {
 protected:
  // Deadlines far beyond the test's run: only the connection cap can let a
  // call through beside slow clients.
  static ServerLimits patient() {
    ServerLimits limits = small();
    limits.requestDeadline = 60s;
    return limits;
  }
  HostileClientsWithTime() : HostileClients(patient()) {}
};

TEST_F(HostileClientsWithTime, SlowAndIdleClientsMakeRoomForACall) {
  std::vector<std::unique_ptr<test::RawClient>> hostile;
  for (int i = 0; i < 3; ++i) {
    hostile.push_back(std::make_unique<test::RawClient>(server.port()));
    hostile.back()->send(callHead("X-Slow: a"));
  }
  for (int i = 0; i < 3; ++i) hostile.push_back(std::make_unique<test::RawClient>(server.port()));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(call("Files", "[]").status, 200);
  // The oldest waiting ones made room, the newest still wait.
  EXPECT_TRUE(hostile.front()->closedWithin(100ms));
  EXPECT_FALSE(hostile.back()->closedWithin(100ms));
}

TEST_F(HostileClients, NoticesAClosedStreamAtOnce) {
  auto stream = openStream();
  EXPECT_EQ(server.streams(), 1u);
  stream->close();
  const auto started = std::chrono::steady_clock::now();
  while (server.streams() != 0 && std::chrono::steady_clock::now() - started < 2s) std::this_thread::sleep_for(5ms);
  EXPECT_EQ(server.streams(), 0u);
}

TEST_F(HostileClients, RefusesAStreamBeyondTheCapAndStillAnswersCalls) {
  auto first = openStream();
  auto second = openStream();
  const auto third = http().get("/api/events?token=" + std::string(token));
  EXPECT_EQ(third.status, 503);
  EXPECT_EQ(third.body, "too many event streams are open");
  EXPECT_EQ(call("Files", "[]").status, 200);
  first->close();
  second->close();
}

class StoppingServer : public HostileClientsWithTime {};

TEST_F(StoppingServer, RunEndsAtOnceWhateverIsConnected) {
  auto stream = openStream();
  test::RawClient slow(server.port());
  slow.send(callHead("X-Slow: a"));
  test::RawClient idle(server.port());
  auto ended = std::async(std::launch::async, [this] {
    server.stop();
    serving.join();
  });
  EXPECT_EQ(ended.wait_for(2s), std::future_status::ready);
  ended.wait();
  serving = std::thread([] {});  // the fixture joins it again
  EXPECT_TRUE(stream->closedWithin(1s));
  EXPECT_TRUE(slow.closedWithin(1s));
  EXPECT_TRUE(idle.closedWithin(1s));
  EXPECT_TRUE(server.finish(1s));
}

}  // namespace
}  // namespace varnel::shell::web
