// Saving the settings file while other writers race it or die part-way:
// whatever happens, the file holds one whole record.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>

#include <chrono>
#include <filesystem>
#include <latch>
#include <thread>

#include "child_process.h"
#include "settings_store_in.h"
#include "storage/settings.h"
#include "temp_folder.h"
#include "test_support.h"

namespace varnel::storage {
namespace {

namespace fs = std::filesystem;

// Two records of very different lengths, so a torn or interleaved write
// never reads as either.
Settings shortRecord() { return Default(); }

Settings longRecord() {
  Settings s = Default();
  s.Theme = "system";
  s.RememberRecent = true;
  for (int i = 0; i < 15; ++i) s.Recent.push_back("/home/someone/projects/service-" + std::to_string(i) + "/.env");
  return s;
}

class SettingsWrites : public ::testing::Test {
 protected:
  std::string file() const { return home / "KESTRAVEN/Varnel/settings.json"; }
  bool holdsOneRecord() const {
    const std::string text = test::readFile(file());
    return text == encodeSettings(shortRecord()) || text == encodeSettings(longRecord());
  }
  // Saves both records at the same moment, `rounds` times, from two threads
  // (two windows of one program) or two processes (two programs); returns
  // the number of rounds after which the file held neither record.
  int damagedRounds(int rounds, bool processes) const {
    int damaged = 0;
    for (int round = 0; round < rounds; ++round) {
      const Settings records[] = {shortRecord(), longRecord()};
      if (processes) {
        test::ChildProcess first([&] { return saveOutcome(records[0]); });
        test::ChildProcess second([&] { return saveOutcome(records[1]); });
        EXPECT_EQ(first.output(std::chrono::seconds(10)), "saved");
        EXPECT_EQ(second.output(std::chrono::seconds(10)), "saved");
      } else {
        std::latch start(2);
        auto save = [&](const Settings& record) {
          const SettingsStore own = test::settingsStoreIn(home.path());
          start.arrive_and_wait();
          EXPECT_EQ(own.Save(record), std::nullopt);
        };
        std::jthread first(save, records[0]), second(save, records[1]);
      }
      if (!holdsOneRecord()) ++damaged;
    }
    return damaged;
  }
  std::string saveOutcome(const Settings& record) const {
    return test::settingsStoreIn(home.path()).Save(record).value_or("saved");
  }

  test::TempFolder home;
  SettingsStore store = test::settingsStoreIn(home.path());
};

TEST_F(SettingsWrites, RacingSavesLeaveOneWholeRecord) {
  EXPECT_EQ(damagedRounds(50, false), 0) << "two threads";
  EXPECT_EQ(damagedRounds(50, true), 0) << "two processes";
}

// A program killed while it saves leaves the previous record or the new one,
// never an empty or a partial file, and at most one temporary file.
TEST_F(SettingsWrites, KilledWhileSavingLeavesOneWholeRecord) {
  ASSERT_EQ(store.Save(shortRecord()), std::nullopt);
  int damaged = 0;
  for (int kill = 0; kill < 100; ++kill) {
    test::ChildProcess child([&] {
      for (;;) {
        saveOutcome(longRecord());
        saveOutcome(shortRecord());
      }
      return std::string();
    });
    std::this_thread::sleep_for(std::chrono::microseconds(200 + kill * 37 % 3000));
    child.kill();
    if (!holdsOneRecord()) ++damaged;
  }
  EXPECT_EQ(damaged, 0);
  for (const auto& item : fs::directory_iterator(home / "KESTRAVEN/Varnel")) {
    const std::string name = item.path().filename().string();
    EXPECT_TRUE(name == "settings.json" || name == "settings.lock" || name == "settings.json.tmp") << name;
  }
}

// The lock another program holds while it saves makes this save wait for
// it, and the file then holds this save's record.
TEST_F(SettingsWrites, WaitsForTheWriterHoldingTheLock) {
  ASSERT_EQ(store.Save(shortRecord()), std::nullopt);
  const int lock = ::open((home / "KESTRAVEN/Varnel/settings.lock").c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(lock, 0);
  ASSERT_EQ(::flock(lock, LOCK_EX), 0);
  std::jthread saver([&] { EXPECT_EQ(store.Save(longRecord()), std::nullopt); });
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(test::readFile(file()), encodeSettings(shortRecord())) << "nothing written while the lock is held";
  ::close(lock);
  saver.join();
  EXPECT_EQ(test::readFile(file()), encodeSettings(longRecord()));
}

TEST_F(SettingsWrites, ReplacesTheFileWithAnOwnerOnlyOne) {
  const std::string old = home.write("KESTRAVEN/Varnel/settings.json", "{}");
  fs::permissions(old, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
  ASSERT_EQ(store.Save(longRecord()), std::nullopt);
  EXPECT_EQ(fs::status(file()).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_TRUE(holdsOneRecord());
  EXPECT_FALSE(fs::exists(file() + ".tmp"));
}

}  // namespace
}  // namespace varnel::storage
