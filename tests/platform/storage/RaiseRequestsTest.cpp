// A second start's request to raise the running window: heard and answered through a socket only
// the user can reach, replaced when a killed app left it, deaf to anything but its one word.

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/storage/RaiseRequests.h"
#include "support/RuntimeDir.h"
#include "support/TempDir.h"

namespace tumbo {
namespace {

using std::chrono::milliseconds;

// Counts the raises the listener's thread reports.
struct Raises {
  // The hook runs on the listener's thread while the test reads the count on its own, so both go
  // through this lock.
  std::mutex mutex;
  std::condition_variable changed;
  int count = 0;
  // The returned function keeps a pointer to this object, so a Raises has to outlive the listener
  // it is given to. The tests declare it before the listener, and locals are destroyed in reverse
  // order.
  std::function<void()> Hook() {
    return [this] {
      std::lock_guard lock(mutex);
      ++count;
      changed.notify_all();
    };
  }
  int Count() {
    std::lock_guard lock(mutex);
    return count;
  }
};

// Connects to `path`, sends `text` and closes: a peer that says something other than the word.
void Say(const std::filesystem::path& path, const std::string& text) {
  int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // Copies at most one byte less than the array holds into a zeroed struct, so the path always
  // ends in a NUL.
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  // A failed ASSERT returns from this helper only; the calling test goes on with its next line.
  ASSERT_EQ(::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  // With empty text the peer connects and hangs up without a byte, which the listener must survive
  // too.
  if (!text.empty()) {
    ASSERT_EQ(::write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  }
  ::shutdown(fd, SHUT_WR);
  // Only the write side is shut, so an answer could still arrive here. read gives 0 at the end of
  // the stream and -1 on a reset; a single answered byte would make it positive and fail the
  // check.
  char buf[8];
  // Closed without an answer (a reset when the app left some of it unread).
  EXPECT_LE(::read(fd, buf, sizeof buf), 0) << "answered '" << text << "'";
  ::close(fd);
}

// Follows one listener through its life: asking fails before Listen, succeeds while it runs and
// fails again once it is gone.
TEST(RaiseRequests, ASecondStartIsHeardAndAnsweredThroughAPrivateSocket) {
  testing::RuntimeDir runtime;
  testing::TempDir data;
  EXPECT_FALSE(RaiseRequests::AskToRaise(data.Path(), milliseconds(5000))) << "nobody listens yet";
  Raises raises;
  auto listening = RaiseRequests::Listen(data.Path(), raises.Hook());
  ASSERT_TRUE(listening) << listening.Error();
  auto path = RaiseRequests::SocketPath(data.Path());
  ASSERT_TRUE(path);
  EXPECT_EQ(path->parent_path(), runtime.Path() / "tumbo");
  struct stat st{};
  ASSERT_EQ(::stat(path->parent_path().c_str(), &st), 0);
  // 0700 leaves the directory to its owner: nobody else can even look up the socket inside it.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // lstat does not follow links, so the entry itself has to be the socket, not a link to one.
  ASSERT_EQ(::lstat(path->c_str(), &st), 0);
  EXPECT_TRUE(S_ISSOCK(st.st_mode));
  EXPECT_EQ(st.st_mode & 0077, 0u) << "the socket is the user's alone";

  EXPECT_TRUE(RaiseRequests::AskToRaise(data.Path(), milliseconds(5000)));
  EXPECT_TRUE(RaiseRequests::AskToRaise(data.Path(), milliseconds(5000)));
  // Read without waiting: the hook must already have run by the time AskToRaise returns true.
  EXPECT_EQ(raises.Count(), 2);
  // Another data directory is another app.
  testing::TempDir other;
  EXPECT_FALSE(RaiseRequests::AskToRaise(other.Path(), milliseconds(5000)));

  // Destroys the listener while its data directory still exists, so the missing socket file below
  // is the listener's own doing.
  listening->reset();
  EXPECT_FALSE(std::filesystem::exists(*path)) << "the socket goes with the app";
  EXPECT_FALSE(RaiseRequests::AskToRaise(data.Path(), milliseconds(5000)));
}

TEST(RaiseRequests, AnythingButTheOneWordIsDropped) {
  testing::RuntimeDir runtime;
  testing::TempDir data;
  Raises raises;
  auto listening = RaiseRequests::Listen(data.Path(), raises.Hook());
  ASSERT_TRUE(listening) << listening.Error();
  auto path = RaiseRequests::SocketPath(data.Path());
  // Mostly near misses: no newline, a stray space, capitals, a NUL inside. The explicit length 6
  // keeps the bytes after that NUL; without it the string would end at "rai".
  const std::vector<std::string> said{"", "raise", "hello\n", "raise \n", "RAISE\n", std::string("rai\0e\n", 6)};
  for (const std::string& text : said) {
    SCOPED_TRACE("said '" + text + "'");
    Say(*path, text);
  }
  EXPECT_EQ(raises.Count(), 0);
  EXPECT_TRUE(RaiseRequests::AskToRaise(data.Path(), milliseconds(5000))) << "still listening";
  // Exactly one: the real request counted, and none of the dropped ones was reported late.
  EXPECT_EQ(raises.Count(), 1);
}

TEST(RaiseRequests, AKilledAppsSocketIsReplacedAndAnythingElseLeftAlone) {
  testing::RuntimeDir runtime;
  testing::TempDir data;
  auto path = RaiseRequests::SocketPath(data.Path());
  ASSERT_TRUE(path);
  // bind creates the socket file but not its directory, and no listener has run yet in this test.
  std::filesystem::create_directories(path->parent_path());
  {
    // What a killed app leaves: a bound socket nobody listens on any more.
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path->c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
  }
  // The file is there, but a connection to it is refused, which must read as nobody listening.
  EXPECT_FALSE(RaiseRequests::AskToRaise(data.Path(), milliseconds(5000)));
  Raises raises;
  {
    // The inner scope ends this listener, and with it its socket, before an ordinary file is
    // written to the same path.
    auto listening = RaiseRequests::Listen(data.Path(), raises.Hook());
    ASSERT_TRUE(listening) << listening.Error();
    EXPECT_TRUE(RaiseRequests::AskToRaise(data.Path(), milliseconds(5000)));
  }
  std::ofstream(*path) << "not a socket";
  auto refused = RaiseRequests::Listen(data.Path(), raises.Hook());
  ASSERT_FALSE(refused);
  EXPECT_NE(refused.Error().find(path->string()), std::string::npos) << refused.Error();
  // The refusal must also leave the file as it was: neither removed nor emptied.
  std::ifstream kept(*path);
  std::string text;
  std::getline(kept, text);
  EXPECT_EQ(text, "not a socket");
}

TEST(RaiseRequests, WithoutARuntimeDirectoryTheSocketLivesInTheDataDirectory) {
  testing::RuntimeDir runtime;
  ::unsetenv("XDG_RUNTIME_DIR");
  auto path = RaiseRequests::SocketPath("/tmp/tumbo-data");
  ASSERT_TRUE(path);
  EXPECT_EQ(*path, std::filesystem::path("/tmp/tumbo-data/.raise.sock"));
  // Five characters and 120 more make 125 before the socket's own name, past the 108 bytes Linux
  // gives a socket address's path.
  auto tooLong = RaiseRequests::SocketPath("/tmp/" + std::string(120, 'd'));
  ASSERT_FALSE(tooLong);
  EXPECT_NE(tooLong.Error().find("too long"), std::string::npos) << tooLong.Error();
}

}  // namespace
}  // namespace tumbo
