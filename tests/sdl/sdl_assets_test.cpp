// What the SDL backend refuses to load, with a message naming the file: an
// image whose header claims too much is never decoded, and a sound that is
// missing, no file or too large is reported and skipped.
#include <fstream>
#include <string>
#include <vector>

#include "engine/assets/texture_cache.h"
#include "engine/backend/sdl/decoding_watch.h"
#include "engine/backend/sdl/sdl_audio.h"
#include "engine/runtime/log.h"
#include "sdl/sdl_fixture.h"

namespace engine::testing {
namespace {

class SdlAssetsTest : public SdlTest {
 protected:
  SdlAssetsTest() : SdlTest(Size(320, 240), Size(320, 240)) {}

  void SetUp() override {
    SdlTest::SetUp();
    setLogSink([this](LogPriority, const std::string&, const std::string& message) {
      messages_.push_back(message);
    });
  }
  void TearDown() override {
    setLogSink(nullptr);
    SdlTest::TearDown();
  }

  bool logged(const std::string& fragment) const {
    for (const std::string& m : messages_) {
      if (m.find(fragment) != std::string::npos) return true;
    }
    return false;
  }

  std::vector<std::string> messages_;
};

TEST_F(SdlAssetsTest, AnImageWhoseHeaderClaimsTooMuchIsNeverDecoded) {
  // 67 bytes that claim 60000 x 60000 pixels (14 GB decoded): a decoder that
  // trusted them would take the machine down with it.
  std::string png = "\x89PNG\r\n\x1a\n" + std::string("\0\0\0\x0dIHDR\0\0\xea\x60\0\0\xea\x60", 16);
  png += std::string("\x08\x06\0\0\0", 5) + std::string(38, '\0');
  const std::string path = (dir_ / "huge.png").string();
  std::ofstream(path, std::ios::binary) << png;
  uint32_t id = 0;
  int width = 0, height = 0;
  // The backend checks on its own, whoever calls it.
  EXPECT_FALSE(backend_->loadTexture(path, id, width, height));
  EXPECT_TRUE(logged(path + ": PNG image of 60000x60000 pixels is larger than 16384"));
  std::string error;
  EXPECT_EQ(Director::getInstance()->getTextureCache()->addImage("huge.png", &error), nullptr);
  EXPECT_NE(error.find("huge.png: PNG image of 60000x60000 pixels"), std::string::npos) << error;

  // A real picture still loads.
  writePng("small.png", 8, 4, [](int, int) { return Color4B(10, 20, 30, 255); });
  Texture2D* small = Director::getInstance()->getTextureCache()->addImage("small.png", &error);
  ASSERT_NE(small, nullptr) << error;
}

TEST_F(SdlAssetsTest, SoundsThatCannotBePlayedAreReportedByNameAndSkipped) {
  std::filesystem::create_directories(dir_ / "Sounds" / "folder.wav");
  // Sparse: 17 MiB on paper, nothing on disk.
  std::ofstream(dir_ / "Sounds" / "long.wav").put('R');
  std::filesystem::resize_file(dir_ / "Sounds" / "long.wav", 17u * 1024 * 1024);
  SdlAudio audio(false);
  struct Case {
    const char* name;
    std::string message;
  };
  const Case cases[] = {
      {"Sounds/none.wav", "sound Sounds/none.wav: not found; skipped"},
      {"Sounds/folder.wav", "sound Sounds/folder.wav: is not a file: " +
                                (dir_ / "Sounds/folder.wav").string() + " is a directory; skipped"},
      {"Sounds/long.wav", "long.wav: larger than 16777216 bytes; skipped"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    messages_.clear();
    audio.preloadEffect(c.name);
    EXPECT_TRUE(logged(c.message)) << (messages_.empty() ? "nothing logged" : messages_[0]);
    EXPECT_EQ(audio.playEffect(c.name), 0u);
    EXPECT_EQ(messages_.size(), 1u) << "reported more than once";
  }
}

// The host raises its allocator's thresholds between decodings: an opening
// without its close would leave every frame's large blocks mapped and
// unmapped again, and a frame reported as decoding would do the same.
TEST_F(SdlAssetsTest, EveryDecodingIsOpenedAndClosedForTheWatchWhetherItSucceedsOrNot) {
  struct Watch : DecodingWatch {
    std::string seen;
    void decodingBegins() override { seen += '('; }
    void decodingEnds() override { seen += ')'; }
  } watch;
  backend_->setDecodingWatch(&watch);
  writePng("small.png", 8, 4, [](int, int) { return Color4B(10, 20, 30, 255); });
  std::ofstream(dir_ / "broken.png", std::ios::binary) << "\x89PNG\r\n\x1a\n";
  uint32_t id = 0;
  int width = 0, height = 0;
  EXPECT_TRUE(backend_->loadTexture((dir_ / "small.png").string(), id, width, height));
  EXPECT_EQ(watch.seen, "()");
  EXPECT_FALSE(backend_->loadTexture((dir_ / "broken.png").string(), id, width, height));
  EXPECT_FALSE(backend_->loadTexture((dir_ / "none.png").string(), id, width, height));
  EXPECT_EQ(watch.seen, "()()()");
  drawFrame();
  EXPECT_EQ(watch.seen, "()()()");
  backend_->setDecodingWatch(nullptr);
  EXPECT_TRUE(backend_->loadTexture((dir_ / "small.png").string(), id, width, height));
  EXPECT_EQ(watch.seen, "()()()");
}

}  // namespace
}  // namespace engine::testing
