#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "platform/log/Log.h"
#include "platform/render/Texture.h"
#include "platform/render/TextureCache.h"
#include "support/TempDir.h"

namespace tumbo {
namespace {

/// A lazy 8 x 4 texture whose fill counts its runs; each texel holds its index and `salt`.
std::shared_ptr<Texture> Counted(std::atomic<int>& fills, std::string key = "Test/Gradient v1", std::uint8_t salt = 7,
                                 int width = 8) {
  TextureDesc desc{.name = "Test/Gradient", .width = width, .height = 4, .contentKey = std::move(key)};
  return Texture::CreateLazy(desc, [&fills, salt](std::uint8_t* px, int w, int h) {
    ++fills;
    for (int i = 0; i < w * h; ++i) {
      px[i * 4 + 0] = static_cast<std::uint8_t>(i);
      px[i * 4 + 1] = salt;
      px[i * 4 + 2] = static_cast<std::uint8_t>(255 - i);
      px[i * 4 + 3] = 255;
    }
  });
}

class TextureCacheTest : public ::testing::Test {
 protected:
  void SetUp() override { TextureCache::SetDirectory(_dir.Path() / "cache"); }
  void TearDown() override { TextureCache::SetDirectory({}); }
  testing::TempDir _dir;
};

TEST_F(TextureCacheTest, AMadeTextureIsFoundByTheNextStartAndOnlyByItsOwnKey) {
  std::atomic<int> fills{0};
  const auto first = Counted(fills)->Pixels();
  EXPECT_EQ(fills, 1);
  EXPECT_TRUE(std::filesystem::is_regular_file(TextureCache::FileFor(Counted(fills)->Desc())));
  EXPECT_EQ(Counted(fills)->Pixels(), first) << "a hit gives the same pixels";
  EXPECT_EQ(fills, 1) << "and runs no fill";
  // Anything else that decides the pixels is another entry: the key (a new generator version), the size.
  (void)Counted(fills, "Test/Gradient v2", 9)->Pixels();
  EXPECT_EQ(fills, 2);
  (void)Counted(fills, "Test/Gradient v1", 7, 16)->Pixels();
  EXPECT_EQ(fills, 3);
  // Made on a worker too (the start-up path).
  auto t = Counted(fills);
  t->StartFill();
  EXPECT_EQ(t->Pixels(), first);
  EXPECT_EQ(fills, 3);
  // Without a content key nothing is kept.
  TextureDesc plain{.name = "Test/Plain", .width = 2, .height = 2};
  (void)Texture::CreateLazy(plain, [](std::uint8_t*, int, int) {})->Pixels();
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(_dir.Path() / "cache"), {}), 3);
}

TEST_F(TextureCacheTest, ADamagedCutOrForeignFileIsIgnoredLoggedAndMadeAgain) {
  std::atomic<int> fills{0};
  const auto good = Counted(fills)->Pixels();
  const auto path = TextureCache::FileFor(Counted(fills)->Desc());
  std::string bytes;
  {
    std::ifstream in(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  struct Case {
    const char* what;
    std::string content;
  };
  std::string flipped = bytes;
  flipped[flipped.size() - 5] ^= 0x10;
  std::string foreignKey = bytes;
  foreignKey[40] ^= 0x01;  // the first byte of the stored key
  const Case cases[] = {
      {"a pixel flipped", flipped},
      {"cut short", bytes.substr(0, bytes.size() - 9)},
      {"empty", ""},
      {"another program's file", std::string(bytes.size(), 'x')},
      {"the same size but another key", foreignKey},
      {"longer than it should be", bytes + "tail"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    {
      std::ofstream out(path, std::ios::binary | std::ios::trunc);
      out << c.content;
    }
    LogCapture log;
    int before = fills;
    EXPECT_EQ(Counted(fills)->Pixels(), good) << "made again, never taken from the bad file";
    EXPECT_EQ(fills, before + 1);
    EXPECT_EQ(log.Lines(LogLevel::Warning).size(), 1u);
    EXPECT_TRUE(log.HasSubstring(path.string()));
    // Replaced by a good file: the next start hits it, with nothing more in the log.
    EXPECT_EQ(Counted(fills)->Pixels(), good);
    EXPECT_EQ(fills, before + 1);
    EXPECT_EQ(log.Lines(LogLevel::Warning).size(), 1u);
  }
}

TEST_F(TextureCacheTest, ADirectoryThatCannotBeMadeOrReadMeansNoCache) {
  // The cache's place lies under a regular file: it can never be made.
  { std::ofstream(_dir / "file") << "x"; }
  TextureCache::SetDirectory(_dir / "file" / "tumbo");
  LogCapture log;
  std::atomic<int> fills{0};
  const auto first = Counted(fills)->Pixels();
  EXPECT_EQ(Counted(fills)->Pixels(), first);
  EXPECT_EQ(fills, 2) << "every texture is made";
  EXPECT_EQ(log.Lines(LogLevel::Info).size(), 1u) << "said once, not per texture";
  EXPECT_TRUE(log.HasSubstring("textures are made at every start"));
  // A FIFO where a file would be is neither read (it would block) nor replaced.
  TextureCache::SetDirectory(_dir.Path());
  const auto fifo = TextureCache::FileFor(Counted(fills)->Desc());
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(Counted(fills)->Pixels(), first);
  EXPECT_EQ(std::filesystem::status(fifo).type(), std::filesystem::file_type::fifo);
  // Switched off: nothing is looked up or written.
  TextureCache::SetDirectory({});
  (void)Counted(fills)->Pixels();
  EXPECT_EQ(fills, 4);
}

TEST(TextureCacheDirectory, FollowsXdgCacheHomeThenHome) {
  const char* xdg = std::getenv("XDG_CACHE_HOME");
  const char* home = std::getenv("HOME");
  std::string savedXdg = xdg ? xdg : "", savedHome = home ? home : "";
  ::setenv("XDG_CACHE_HOME", "/x/cache", 1);
  ::setenv("HOME", "/h", 1);
  EXPECT_EQ(TextureCache::DefaultDirectory(), "/x/cache/tumbo");
  ::setenv("XDG_CACHE_HOME", "relative", 1);  // not absolute: ignored, as the XDG rules say
  EXPECT_EQ(TextureCache::DefaultDirectory(), "/h/.cache/tumbo");
  ::unsetenv("XDG_CACHE_HOME");
  ::unsetenv("HOME");
  EXPECT_EQ(TextureCache::DefaultDirectory(), "");
  if (xdg) ::setenv("XDG_CACHE_HOME", savedXdg.c_str(), 1);
  if (home) ::setenv("HOME", savedHome.c_str(), 1);
}

}  // namespace
}  // namespace tumbo
