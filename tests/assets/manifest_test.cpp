// Every name the game asks for is in every folder, at the right scale, and
// the frames one sprite switches between share one size.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "asset_files.h"
#include "asset_manifest.h"
#include "engine/assets/file_utils.h"
#include "engine/assets/sprite_frame.h"
#include "engine/assets/sprite_frame_cache.h"
#include "engine/headless_fixture.h"

namespace assets::testing {
namespace {

// Checks the generated asset folders on disk in two ways: pictures and sprite sheets through the
// engine's own loaders and PNG headers, sounds by walking their raw bytes. The name lists come
// from the shared manifest, so a name added there is checked with no change here. The fixture's
// tests share the engine's singleton frame cache, which is emptied before each sheet is loaded and
// again at teardown. The sound test needs no engine and measures durations with the header readers
// above it.
class AssetFolderTest : public engine::testing::HeadlessTest {
 protected:
  void TearDown() override {
    engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
    engine::FileUtils::getInstance()->reset();
    HeadlessTest::TearDown();
  }

  // Frame name -> its original size, read by the engine's sprite-frame cache.
  static std::map<std::string, PixelSize> frameSizes(const std::string& folder) {
    // The cache outlives this call and the folders use the same frame names, so without clearing
    // it a frame missing from this sheet could be answered by the previous folder's.
    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    cache->removeSpriteFrames();
    std::string error;
    EXPECT_TRUE(
        cache->addSpriteFramesWithFile(assetPath(folder, "sprite_sheet.plist").string(), &error))
        << error;
    std::map<std::string, PixelSize> sizes;
    for (const std::string& name : sheetFrames()) {
      const engine::SpriteFrame* frame = cache->getSpriteFrameByName(name);
      // A missing frame is left out of the map rather than failing here; callers notice it by the
      // map's size or by a failed lookup.
      if (!frame) continue;
      const engine::Size size = frame->getOriginalSize();
      sizes[name] = {static_cast<int>(size.width), static_cast<int>(size.height)};
    }
    return sizes;
  }
};

TEST_F(AssetFolderTest, EveryNameTheGameUsesIsInEveryFolder) {
  for (const std::string& folder : kFolders) {
    SCOPED_TRACE(folder);
    std::string error;
    const engine::ValueMap sheet = engine::FileUtils::getInstance()->getValueMapFromFile(
        assetPath(folder, "sprite_sheet.plist").string(), &error);
    ASSERT_TRUE(error.empty()) << error;
    // Stops the test before at() would throw on a sheet without this key.
    ASSERT_TRUE(sheet.count("frames"));
    const engine::ValueMap& frames = sheet.at("frames").asValueMap();
    for (const std::string& name : sheetFrames()) {
      EXPECT_TRUE(frames.count(name)) << name;
    }

    for (const std::string& name : allFiles()) {
      const std::filesystem::path path = assetPath(folder, name);
      EXPECT_TRUE(std::filesystem::is_regular_file(path)) << name;
      // The expectation above does not stop the test, and file_size throws on a missing path, so
      // the check is repeated.
      if (std::filesystem::is_regular_file(path)) {
        EXPECT_GT(std::filesystem::file_size(path), 0u);
      }
    }
    for (const std::string& name : pictureFiles()) {
      const PixelSize size = pngSize(assetPath(folder, name));
      EXPECT_GT(size.width, 0) << name << " is not a PNG";
      EXPECT_GT(size.height, 0) << name;
    }
  }
}

TEST_F(AssetFolderTest, IpadAndIpadhdAreTwiceAndFourTimesIphone) {
  const std::map<std::string, PixelSize> base = frameSizes("iphone");
  // The comparison below walks base, so a frame missing from it would go unchecked; the count
  // rules that out.
  ASSERT_EQ(base.size(), sheetFrames().size());
  for (const auto& [folder, factor] : {std::pair{"ipad", 2}, std::pair{"ipadhd", 4}}) {
    SCOPED_TRACE(folder);
    const std::map<std::string, PixelSize> scaled = frameSizes(folder);
    for (const auto& [name, size] : base) {
      const PixelSize expected{size.width * factor, size.height * factor};
      // A 30x20 iphone frame must be 120x80 in ipadhd; a missing one compares as a default size
      // and fails without throwing.
      EXPECT_EQ(scaled.count(name) ? scaled.at(name) : PixelSize{}, expected) << name;
    }
    for (const std::string& name : pictureFiles()) {
      const PixelSize small = pngSize(assetPath("iphone", name));
      const PixelSize big = pngSize(assetPath(folder, name));
      EXPECT_EQ(big, (PixelSize{small.width * factor, small.height * factor})) << name;
    }
  }
}

TEST_F(AssetFolderTest, FramesOneSpriteSwitchesBetweenShareOneSize) {
  // Reading iphone alone is enough, since the scale test ties the other folders' sizes to it.
  const std::map<std::string, PixelSize> sizes = frameSizes("iphone");
  for (const FrameGroup& group : frameGroups()) {
    SCOPED_TRACE(group.name);
    ASSERT_TRUE(sizes.count(group.frames.front())) << group.frames.front();
    const PixelSize first = sizes.at(group.frames.front());
    for (const std::string& frame : group.frames)
      EXPECT_EQ(sizes.count(frame) ? sizes.at(frame) : PixelSize{}, first) << frame;
  }
  // A tutorial page swaps its picture without resizing the sprite, and a
  // button's item takes its normal picture's size for both pictures.
  const PixelSize page = pngSize(assetPath("iphone", "tutorial1.png"));
  for (const std::string& name : numbered("tutorial", 5))
    EXPECT_EQ(pngSize(assetPath("iphone", name)), page) << name;
  for (const std::string& button : kButtons)
    EXPECT_EQ(pngSize(assetPath("iphone", button + "_off.png")),
              pngSize(assetPath("iphone", button + ".png")))
        << button;
}

// Little-endian fields of a canonical WAV header.
uint32_t le(const std::vector<uint8_t>& b, size_t at, int bytes) {
  uint32_t v = 0;
  // Starts at the highest byte, so 44 AC 00 00 in hex becomes 0xAC44, or 44100. There is no bounds
  // check: callers make sure the bytes exist.
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | b[at + i];
  return v;
}

double wavSeconds(const std::vector<uint8_t>& wav) {
  // Data bytes over 2 bytes a sample, channels and rate: 88200 bytes of mono at 44100 Hz last 1
  // second.
  return le(wav, 40, 4) / 2.0 / le(wav, 22, 2) / le(wav, 24, 4);
}

// Seconds of MPEG-1 Layer III audio, counted frame by frame; -1 when the
// stream breaks off before its end.
double mp3Seconds(const std::vector<uint8_t>& b) {
  // In kbit/s, indexed by the header's four bits; the zeros at both ends are not usable rates and
  // end the count with -1.
  static const int kBitrates[16] = {0,   32,  40,  48,  56,  64,  80,  96,
                                    112, 128, 160, 192, 224, 256, 320, 0};
  static const int kRates[4] = {44100, 48000, 32000, 0};
  size_t at = 0;
  // An ID3v2 tag stores its length in four 7-bit bytes, not counting its own 10-byte header: 0, 0,
  // 2, 1 means 257, so audio starts at 267.
  if (b.size() > 10 && b[0] == 'I' && b[1] == 'D' && b[2] == '3')
    at = 10 + ((b[6] & 0x7f) << 21 | (b[7] & 0x7f) << 14 | (b[8] & 0x7f) << 7 | (b[9] & 0x7f));
  long frames = 0;
  int rate = 0;
  while (at + 4 <= b.size()) {
    // The mask drops the lowest bit, which only tells whether a checksum follows, so both FA and
    // FB pass.
    const bool sync = b[at] == 0xff && (b[at + 1] & 0xfe) == 0xfa;  // MPEG-1, Layer III
    const int bitrate = kBitrates[b[at + 2] >> 4];
    rate = kRates[(b[at + 2] >> 2) & 3];
    if (!sync || bitrate == 0 || rate == 0) return -1;
    // The division must truncate: 128 kbit/s at 44100 Hz gives 417 bytes, or 418 with the padding
    // bit set. One byte off and the next sync check fails.
    at += 144 * bitrate * 1000 / rate + ((b[at + 2] >> 1) & 1);
    ++frames;
  }
  // A cut-off last frame carries the position past the end, and stray bytes leave it short; both
  // give -1. Each frame holds 1152 samples, so 30 seconds at 44100 Hz takes 1149 frames.
  return at == b.size() && rate ? frames * 1152.0 / rate : -1;
}

TEST(AssetSounds, EffectsAre16BitPcmAndMusicLoopsLastHalfAMinute) {
  for (const std::string& folder : kFolders) {
    SCOPED_TRACE(folder);
    for (const std::string& name : soundFiles()) {
      const std::vector<uint8_t> wav = readBytes(assetPath(folder, name));
      // The fixed offsets read below all lie within these 44 bytes.
      ASSERT_GE(wav.size(), 44u) << name;
      EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF") << name;
      EXPECT_EQ(std::string(wav.begin() + 8, wav.begin() + 12), "WAVE") << name;
      EXPECT_EQ(le(wav, 20, 2), 1u) << name << ": not PCM";
      EXPECT_EQ(le(wav, 34, 2), 16u) << name << ": not 16-bit";
      // Holds only when the samples start right after the 44-byte header and run to the end of the
      // file, with no other chunk around them.
      EXPECT_EQ(le(wav, 40, 4) + 44, wav.size()) << name;
      EXPECT_GT(wavSeconds(wav), 0.05) << name;
      EXPECT_LT(wavSeconds(wav), 3.0) << name;
    }
    // Static of about a second, as the noise transition plays it.
    const std::vector<uint8_t> tv = readBytes(assetPath(folder, "Sounds/tvlayer.wav"));
    ASSERT_GE(tv.size(), 44u);
    EXPECT_NEAR(wavSeconds(tv), 1.0, 0.25);
    // A broken stream's -1 fails this bound too.
    for (const std::string& name : kMusicFiles)
      EXPECT_GE(mp3Seconds(readBytes(assetPath(folder, name))), 30.0) << name;
  }
}

}  // namespace
}  // namespace assets::testing
