// The new-file writer: only new files, never a source, never through a
// link, and nothing left behind when the disk fills up.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <filesystem>
#include <stdexcept>
#include <thread>

#include "storage/new_file.h"
#include "temp_folder.h"
#include "test_support.h"

namespace varnel::storage {
namespace {

namespace fs = std::filesystem;

// An Error that tests false means success and reads "written"; otherwise it holds the refusal
// text, which the tests compare against the newFileRefusal constants.
std::string outcome(const Error& e) { return e ? *e : "written"; }

TEST(WriteNew, CreatesAPrivateFileWithEveryByte) {
  const test::TempFolder dir;
  // The embedded NUL byte checks that the whole buffer is written and not cut at the first zero
  // byte.
  const std::string bytes = std::string("a\0b", 3) + std::string(100000, 'z');
  EXPECT_EQ(outcome(WriteNew(dir / "out.txt", bytes, {})), "written");
  EXPECT_EQ(test::readFile(dir / "out.txt"), bytes);
  struct stat info {};
  // lstat rather than stat, so a link at this path would show as a link and not as its target.
  ASSERT_EQ(::lstat((dir / "out.txt").c_str(), &info), 0);
  EXPECT_TRUE(S_ISREG(info.st_mode));
  // Only the owner may read and write the new file.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  // Empty content still creates the file.
  EXPECT_EQ(outcome(WriteNew(dir / "empty.txt", "", {})), "written");
  EXPECT_TRUE(fs::exists(dir / "empty.txt"));
}

// An output written as it is made: every piece in order, and a maker that
// gives up part-way leaves no file, while its failure reaches the caller.
TEST(WriteNew, PiecesInOrderAndNothingLeftByAMakerThatFails) {
  const test::TempFolder dir;
  std::string whole;
  // The maker hands 50 pieces of 65536 bytes to the PieceWriter, with letters cycling from a to z,
  // so a lost or reordered piece changes the text.
  const auto pieces = [&](const PieceWriter& write) {
    for (int i = 0; i < 50; ++i) {
      const std::string piece(65536, char('a' + i % 26));
      whole += piece;
      write(piece);
    }
  };
  EXPECT_EQ(outcome(WriteNew(dir / "pieces.txt", {}, pieces)), "written");
  EXPECT_EQ(test::readFile(dir / "pieces.txt"), whole);

  const auto failing = [](const PieceWriter& write) {
    write("begun");
    throw std::runtime_error("too large");
  };
  // The maker's own exception leaves WriteNew as it was thrown, and the partly written file is
  // removed.
  EXPECT_THROW(WriteNew(dir / "failed.txt", {}, failing), std::runtime_error);
  EXPECT_FALSE(fs::exists(dir / "failed.txt"));
  // An existing destination is refused as an Error before the maker runs, so nothing is thrown
  // here.
  EXPECT_EQ(outcome(WriteNew(dir / "pieces.txt", {}, failing)), newFileRefusal::exists) << "refused before making";
}

TEST(WriteNew, NeverTouchesWhatExists) {
  const test::TempFolder dir;
  // write returns the full path of the file it creates.
  const std::string empty = dir.write("empty.txt", "");
  const std::string full = dir.write("full.txt", "keep me");
  fs::create_directory(dir / "folder");
  // The link points at a file that does not exist. Following it would create nowhere.txt, which is
  // checked at the end.
  fs::create_symlink(dir / "nowhere.txt", dir / "dangling");
  fs::create_symlink(full, dir / "link");
  struct Case {
    std::string destination, result;
  };
  // Any existing name, whether a file, a folder or a link that works or points nowhere, is refused
  // as exists. A missing parent folder, or a parent that is a file, gives cannotCreate.
  const std::vector<Case> cases = {
      {empty, newFileRefusal::exists},
      {full, newFileRefusal::exists},
      {dir / "folder", newFileRefusal::exists},
      {dir / "dangling", newFileRefusal::exists},
      {dir / "link", newFileRefusal::exists},
      {dir / "no-such-folder/out.txt", newFileRefusal::cannotCreate},
      {dir / "full.txt/out.txt", newFileRefusal::cannotCreate},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(outcome(WriteNew(c.destination, "new bytes", {})), c.result) << c.destination;
  }
  // Refused writes leave the existing contents as they were.
  EXPECT_EQ(test::readFile(empty), "");
  EXPECT_EQ(test::readFile(full), "keep me");
  EXPECT_FALSE(fs::exists(dir / "nowhere.txt")) << "a link is never followed";
}

// A source is the same file by its cleaned path or by device and inode; a
// name that differs only in letter case is another file here.
TEST(WriteNew, RefusesALoadedSourceHoweverItIsWritten) {
  const test::TempFolder dir;
  const std::string source = dir.write("cfg/App.env", "A=1\n");
  const std::string greek = dir.write("cfg/ΣΑΣ.env", "B=2\n");
  const std::string cfg = dir.path() + "/cfg";
  // The hard link shares device and inode with the source, so only an inode comparison matches it.
  // The linked folder reaches the same file under another path.
  fs::create_hard_link(source, dir / "hard-link.env");
  fs::create_directory_symlink(cfg, dir / "linked-cfg");
  // The first source does not exist on disk, so only its path can match.
  const std::vector<std::string> sources = {"/elsewhere/x.env", source, greek};
  struct Case {
    std::string destination, result;
  };
  // Dot, dot-dot, doubled and trailing slashes all clean to the source. "missing/.." is cleaned by
  // text even though that folder is absent. A suffix, other letter case or other Greek letter
  // forms make a different name, and that name is written.
  const std::vector<Case> cases = {
      {source, newFileRefusal::sourceFile},
      {cfg + "/./App.env", newFileRefusal::sourceFile},
      {cfg + "/../cfg/App.env", newFileRefusal::sourceFile},
      {cfg + "/missing/../App.env", newFileRefusal::sourceFile},
      {cfg + "//App.env/", newFileRefusal::sourceFile},
      {dir / "hard-link.env", newFileRefusal::sourceFile},
      {dir / "linked-cfg/App.env", newFileRefusal::sourceFile},
      {"/elsewhere/x.env", newFileRefusal::sourceFile},  // gone from the disk, still a source
      {cfg + "/App.env.bak", "written"},
      {cfg + "/app.ENV", "written"},
      {cfg + "/σας.env", "written"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(outcome(WriteNew(c.destination, "overwritten", sources)), c.result) << c.destination;
  }
  // The sources keep their bytes despite every attempt.
  EXPECT_EQ(test::readFile(source), "A=1\n");
  EXPECT_EQ(test::readFile(greek), "B=2\n");
}

TEST(WriteNew, RelativeDestinationsAndSourcesMeetInTheWorkingFolder) {
  const test::TempFolder dir;
  const std::string source = dir.write("a.env", "A=1\n");
  const fs::path before = fs::current_path();
  // Relative paths now resolve inside dir. The old folder is restored before any check, so later
  // tests run from where they began.
  fs::current_path(dir.path());
  // A relative destination matches an absolute source and the reverse, while a relative source
  // does not block an unrelated new name.
  const Error relative = WriteNew("./a.env", "x", {source});
  const Error relativeSource = WriteNew(source, "x", {"./a.env"});
  const Error written = WriteNew("new.txt", "x", {"a.env"});
  fs::current_path(before);
  EXPECT_EQ(outcome(relative), newFileRefusal::sourceFile);
  EXPECT_EQ(outcome(relativeSource), newFileRefusal::sourceFile);
  EXPECT_EQ(outcome(written), "written");
  EXPECT_EQ(test::readFile(dir / "new.txt"), "x");
}

// Runs WriteNew in a child process whose files may hold at most `limit`
// bytes, as on a disk that fills up; returns its outcome.
std::string writeWithFileSizeLimit(const std::string& destination, std::size_t bytes, rlim_t limit) {
  // The pipe carries the child's outcome text back to the parent.
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return "no pipe";
  // Forking keeps the file size limit and the ignored signal inside the child, away from the test
  // process.
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipeFds[0]);
    // Writing past RLIMIT_FSIZE would otherwise kill the child with SIGXFSZ.
    std::signal(SIGXFSZ, SIG_IGN);  // a short write instead of the signal's default end
    const rlimit size{limit, limit};
    ::setrlimit(RLIMIT_FSIZE, &size);
    const std::string result = outcome(WriteNew(destination, std::string(bytes, 'x'), {}));
    const ssize_t n = ::write(pipeFds[1], result.data(), result.size());
    ::_exit(n == ssize_t(result.size()) ? 0 : 1);
  }
  ::close(pipeFds[1]);
  // The parent has closed its write end, so the read loop reaches end of file once the child
  // exits.
  std::string result;
  char buf[256];
  for (ssize_t n; (n = ::read(pipeFds[0], buf, sizeof buf)) > 0;) result.append(buf, std::size_t(n));
  ::close(pipeFds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  // A child that crashed or could not send its whole outcome gives "child failed".
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? result : "child failed";
}

TEST(WriteNew, AFullDiskLeavesNoFileBehind) {
  const test::TempFolder dir;
  // 4096 bytes fit under the 8192-byte limit.
  EXPECT_EQ(writeWithFileSizeLimit(dir / "fits.txt", 4096, 8192), "written");
  EXPECT_EQ(fs::file_size(dir / "fits.txt"), 4096u);

  // 100000 bytes pass the limit part-way, and a limit of 0 fails on the first byte. Both report
  // incomplete and leave no file.
  EXPECT_EQ(writeWithFileSizeLimit(dir / "partly.txt", 100000, 8192), newFileRefusal::incomplete);
  EXPECT_FALSE(fs::exists(dir / "partly.txt"));
  EXPECT_EQ(writeWithFileSizeLimit(dir / "nothing.txt", 100, 0), newFileRefusal::incomplete);
  EXPECT_FALSE(fs::exists(dir / "nothing.txt"));
}

TEST(WriteNew, RacingWritersToOnePath) {
  const test::TempFolder dir;
  // Fifty rounds make it likely that the writers really overlap.
  for (int round = 0; round < 50; ++round) {
    const std::string destination = dir / ("race" + std::to_string(round));
    std::atomic<int> written{0}, exists{0};
    std::vector<std::thread> writers;
    for (int t = 0; t < 4; ++t) {
      // Each thread writes 1000 copies of its own letter to the same new path.
      writers.emplace_back([&, t] {
        const Error e = WriteNew(destination, std::string(1000, char('a' + t)), {});
        if (!e) ++written;
        else if (*e == newFileRefusal::exists) ++exists;
      });
    }
    for (auto& w : writers) w.join();
    // Exactly one writer wins, and the other three are refused as exists rather than failing in
    // some other way.
    EXPECT_EQ(written, 1) << round;
    EXPECT_EQ(exists, 3) << round;
    const std::string text = test::readFile(destination);
    // The file must hold one writer's 1000 letters. An empty file compares against '?' characters
    // and so fails.
    EXPECT_EQ(text, std::string(1000, text.empty() ? '?' : text[0])) << "one writer's bytes, whole";
  }
}

}  // namespace
}  // namespace varnel::storage
