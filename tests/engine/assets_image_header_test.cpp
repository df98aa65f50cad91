// An image's header is read and checked before anything is decoded: the
// size it claims is what a decoder would ask memory for.
#include <gtest/gtest.h>

#include <string>

#include "engine/assets/image_header.h"

namespace engine::testing {
namespace {

// Builds the first 29 bytes of a PNG: 8 of signature, 4 of chunk length, 4 of chunk type and 13 of
// header data.
std::string header(uint32_t width, uint32_t height, const char* chunk = "IHDR") {
  std::string png = "\x89PNG\r\n\x1a\n";
  // The explicit length of 4 keeps the zero bytes, which would otherwise end the string at once.
  png += std::string("\0\0\0\x0d", 4) + chunk;
  for (uint32_t v : {width, height}) {
    // PNG stores sizes with the highest byte first: 16384 becomes 00 00 40 00.
    for (int shift = 24; shift >= 0; shift -= 8) png += static_cast<char>((v >> shift) & 0xff);
  }
  // No checksum follows, so the accepted cases also show that parse does not require one.
  return png + std::string("\x08\x06\0\0\0", 5);
}

TEST(ImageHeader, SizesBeyondTheLimitsAreRefusedNamingTheFile) {
  struct Case {
    const char* what;
    std::string bytes;
    const char* message;  // "" when the header is accepted
  };
  // The limits are inclusive: 16384 x 4096 is exactly 67108864 pixels, and one more row exceeds
  // it. The largest 32-bit size squared wraps to 1 in 32 bits, so a product taken that way would
  // pass the budget. Cutting at 20 bytes keeps the width but loses the height.
  const Case cases[] = {
      {"the largest generated picture", header(4096, 3136), ""},
      {"the longest side", header(16384, 64), ""},
      {"the whole pixel budget", header(16384, 4096), ""},
      {"60000 x 60000", header(60000, 60000), "60000x60000 pixels is larger than 16384 on a side"},
      {"one pixel too wide", header(16385, 1), "larger than 16384 on a side"},
      {"one row above the budget", header(16384, 4097), "above the budget of 67108864 pixels"},
      {"a size that overflows 32 bits when multiplied", header(0xffffffff, 0xffffffff),
       "larger than 16384"},
      {"no width", header(0, 10), "0x10 pixels has no picture"},
      {"another format", "GIF89a" + std::string(30, '\0'), "not a PNG image"},
      {"cut inside the header", header(64, 64).substr(0, 20), "without its header"},
      {"another first chunk", header(64, 64, "IDAT"), "without its header"},
      {"an empty file", "", "not a PNG image"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ImageHeader out;
    std::string error;
    const bool ok = ImageHeader::parse(reinterpret_cast<const unsigned char*>(c.bytes.data()),
                                       c.bytes.size(), "art/picture.png", out, error);
    if (c.message[0] == '\0') {
      EXPECT_TRUE(ok) << error;
      continue;
    }
    EXPECT_FALSE(ok);
    // A refused header must not leave its claimed width behind for the caller to use.
    EXPECT_EQ(out.width, 0u);
    EXPECT_EQ(error.rfind("art/picture.png: ", 0), 0u) << error;
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace engine::testing
