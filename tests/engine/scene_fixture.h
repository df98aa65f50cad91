/*
 * Gives scene tests a running engine, an empty scene and a private folder for asset files, and
 * turns a node into a list of quads to check. Setup starts the base fixture, points the file
 * search at the folder and runs the scene, so a node added to scene_ enters straight away.
 * Teardown lets go of these in reverse. PNG files are built in memory from checksummed chunks
 * without compression, so writing one takes no image library.
 */
#pragma once

#include <unistd.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/assets/file_utils.h"
#include "engine/runtime/director.h"
#include "engine/scene/draw_list.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "headless_fixture.h"

namespace engine::testing {

// A headless engine with a scratch asset folder on the search path, where a
// test writes the images it needs, and a running scene to put nodes in.
class SceneTest : public HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    // The process id and test name keep test processes that run at the same time out of each
    // other's folder.
    dir_ = std::filesystem::temp_directory_path() /
           ("tellarune_scene_" + std::to_string(getpid()) + "_" + testName());
    std::filesystem::create_directories(dir_);
    FileUtils::getInstance()->setSearchPaths({dir_.string()});
    scene_ = Scene::create();
    Director::getInstance()->runWithScene(scene_);
  }

  void TearDown() override {
    // Dropped before the base teardown, so that this reference does not outlive the engine.
    scene_ = nullptr;
    HeadlessTest::TearDown();
    std::filesystem::remove_all(dir_);
  }

  // Needs a running test, setup and teardown included: outside one, gtest has no current test info
  // and returns null.
  static std::string testName() {
    return ::testing::UnitTest::GetInstance()->current_test_info()->name();
  }

  // Writes a real (uncompressed, grey) PNG of the given size.
  std::string writePng(const std::string& name, uint32_t width, uint32_t height) const {
    std::vector<uint8_t> raw;  // each row: filter byte 0, then grey pixels
    // A 4 x 4 image gives 4 rows of 1 + 4 bytes, 20 in all.
    for (uint32_t y = 0; y < height; ++y) {
      raw.push_back(0);
      raw.insert(raw.end(), width, 0x80);
    }
    std::vector<uint8_t> ihdr;
    put32(ihdr, width);
    put32(ihdr, height);
    ihdr.insert(ihdr.end(), {8, 0, 0, 0, 0});  // 8-bit greyscale
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    chunk(png, "IHDR", ihdr);
    chunk(png, "IDAT", storedZlib(raw));
    chunk(png, "IEND", {});
    const std::string path = (dir_ / name).string();
    // The temporary stream closes at the end of the statement, so the file is written out before
    // its path is returned.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    return path;
  }

  // Copies a committed fixture into the scratch folder.
  std::string copyFixture(const std::string& name) const {
    const std::filesystem::path to = dir_ / name;
    std::filesystem::copy_file(std::filesystem::path(TELLARUNE_TEST_FIXTURES) / "scene" / name, to,
                               std::filesystem::copy_options::overwrite_existing);
    return to.string();
  }

  void writeText(const std::string& name, const std::string& text) const {
    std::ofstream(dir_ / name) << text;
  }

  // What the node draws, on its own, at the identity transform.
  static DrawList drawOf(Node* node) {
    DrawList list;
    node->visit(list, AffineTransform::identity());
    return list;
  }

  std::filesystem::path dir_;
  Ptr<Scene> scene_;

 private:
  // Most significant byte first, as PNG and the zlib checksum need: 40 becomes 0, 0, 0, 40.
  static void put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
  }

  static uint32_t crc32(const std::vector<uint8_t>& bytes) {
    uint32_t crc = 0xffffffffu;
    for (uint8_t b : bytes) {
      crc ^= b;
      // The subtraction gives all ones when the low bit is set and zero otherwise, so the
      // polynomial is applied only for a set bit, without a branch.
      for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
  }

  // The length counts the data alone, while the checksum covers the four type letters and the
  // data. Taking type + 4 leaves out the string's closing null. Empty data is valid, as for IEND.
  static void chunk(std::vector<uint8_t>& png, const char (&type)[5],
                    const std::vector<uint8_t>& data) {
    put32(png, static_cast<uint32_t>(data.size()));
    std::vector<uint8_t> body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    png.insert(png.end(), body.begin(), body.end());
    put32(png, crc32(body));
  }

  // A zlib stream of stored (uncompressed) deflate blocks.
  static std::vector<uint8_t> storedZlib(const std::vector<uint8_t>& data) {
    std::vector<uint8_t> out = {0x78, 0x01};
    size_t at = 0;
    do {
      // A stored block's length has 16 bits, so longer data is split: 70000 bytes become 65535 and
      // 4465. The loop tests at its end so that empty data still gets a final block.
      const size_t n = std::min<size_t>(65535, data.size() - at);
      const bool last = at + n == data.size();
      out.push_back(last ? 1 : 0);
      // The length and then its complement, each low byte first: 20 gives 14 00 eb ff in hex.
      out.push_back(static_cast<uint8_t>(n));
      out.push_back(static_cast<uint8_t>(n >> 8));
      out.push_back(static_cast<uint8_t>(~n));
      out.push_back(static_cast<uint8_t>(~n >> 8));
      out.insert(out.end(), data.begin() + static_cast<long>(at),
                 data.begin() + static_cast<long>(at + n));
      at += n;
    } while (at < data.size());
    // Adler-32 of the uncompressed data, which closes the stream high byte first, unlike the block
    // lengths.
    uint32_t a = 1, b = 0;
    for (uint8_t byte : data) {
      a = (a + byte) % 65521;
      b = (b + a) % 65521;
    }
    put32(out, (b << 16) | a);
    return out;
  }
};

}  // namespace engine::testing
