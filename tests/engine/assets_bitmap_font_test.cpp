/*
 * Checks a bitmap font reader in two stages: parsing font text alone, then loading a font together
 * with its page picture. The parsing tests hand a string to parse and inspect either the metrics,
 * glyphs and kerning it yields or the error it reports. The loading test goes through the file
 * search and the font cache, both shared by the whole process, so its fixture clears them before
 * and after each test.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/assets/bitmap_font.h"
#include "engine/assets/file_utils.h"
#include "engine/assets/texture2d.h"
#include "headless_fixture.h"

namespace engine {
namespace {

// Ends in a slash because file names are appended to it directly.
const std::string kFixtures = std::string(TELLARUNE_TEST_FIXTURES) + "/assets/";

TEST(BitmapFontTest, ParsesGlyphsAndKerning) {
  std::string text, error;
  ASSERT_TRUE(FileUtils::getInstance()->readFile(kFixtures + "font.fnt", text, &error)) << error;
  Ptr<BitmapFont> font = BitmapFont::parse(text, "font.fnt", &error);
  ASSERT_TRUE(font) << error;
  EXPECT_EQ(font->getLineHeight(), 14);
  EXPECT_EQ(font->getBase(), 11);
  EXPECT_EQ(font->getPageFile(), "font.png");
  // Parsing only records the page's file name; the texture stays null until the font goes through
  // load.
  EXPECT_EQ(font->getTexture(), nullptr);

  const BitmapFont::Glyph* a = font->getGlyph('A');
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->rect, Rect(0, 0, 8, 10));
  EXPECT_EQ(a->yOffset, 1);
  EXPECT_EQ(a->xAdvance, 9);
  const BitmapFont::Glyph* v = font->getGlyph('V');
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->rect, Rect(8, 0, 8, 10));
  EXPECT_EQ(v->xOffset, -1);
  ASSERT_NE(font->getGlyph(' '), nullptr);
  EXPECT_EQ(font->getGlyph(' ')->xAdvance, 4);
  // A character the font lacks gives null, not an empty glyph, so callers have to check before
  // reading it.
  EXPECT_EQ(font->getGlyph('B'), nullptr);

  // The order of the pair matters: A before V is drawn in by 2, V before A by 1.
  EXPECT_EQ(font->getKerning('A', 'V'), -2);
  EXPECT_EQ(font->getKerning('V', 'A'), -1);
  EXPECT_EQ(font->getKerning('A', 'A'), 0);
}

TEST(BitmapFontTest, RefusesBadFonts) {
  const std::string common = "common lineHeight=14 base=11 scaleW=32 scaleH=16 pages=1\n";
  const std::string page = "page id=0 file=\"font.png\"\n";
  const std::string head = common + page;
  // Each text has one defect, and expected is a fragment of the message it must cause. The glyph
  // outside the page starts at x=30 and is 8 wide, so it would end at 38 on a page 32 wide. The
  // oversized text is one byte over kMaxFontBytes.
  const struct {
    const char* what;
    std::string text;
    const char* expected;
  } cases[] = {
      {"no common", page, "bad.fnt: no common line"},
      {"no page", common, "bad.fnt: no page line"},
      {"char before common", "char id=65 x=0 y=0 width=1 height=1 xoffset=0 yoffset=0 xadvance=1\n",
       "line 1: char before common"},
      {"zero line height", "common lineHeight=0 base=0 scaleW=32 scaleH=16\n",
       "lineHeight out of range"},
      {"huge page", "common lineHeight=14 base=11 scaleW=1000000 scaleH=16\n",
       "scaleW out of range"},
      {"two pages", "common lineHeight=14 base=11 scaleW=32 scaleH=16 pages=2\n",
       "pages out of range"},
      {"page id 1", common + "page id=1 file=\"font.png\"\n", "page id out of range"},
      {"page leaves folder", common + "page id=0 file=\"../../x.png\"\n",
       "leaves the font's folder"},
      {"unterminated quote", common + "page id=0 file=\"font.png\n",
       "line 2: malformed key=value pair"},
      {"negative width",
       head + "char id=65 x=0 y=0 width=-3 height=1 xoffset=0 yoffset=0 xadvance=1\n",
       "line 3: char width out of range: -3"},
      {"beyond 64 bits",
       head + "char id=65 x=99999999999999999999999 y=0 width=1 height=1 xoffset=0 yoffset=0 "
              "xadvance=1\n",
       "char x out of range"},
      {"not a number",
       head + "char id=65 x=1a y=0 width=1 height=1 xoffset=0 yoffset=0 xadvance=1\n",
       "char x is not a number: '1a'"},
      {"missing advance", head + "char id=65 x=0 y=0 width=1 height=1 xoffset=0 yoffset=0\n",
       "char without xadvance"},
      {"glyph outside page",
       head + "char id=65 x=30 y=0 width=8 height=10 xoffset=0 yoffset=0 xadvance=9\n",
       "char 65 lies outside the 32x16 page"},
      {"glyph on page 1",
       head + "char id=65 x=0 y=0 width=8 height=10 xoffset=0 yoffset=0 xadvance=9 page=1\n",
       "char page out of range"},
      {"bad kerning", head + "kerning first=65 second=86\n", "kerning without amount"},
      // Found by fuzzing: a later common line shrank the page under a glyph
      // already checked against the first.
      {"second common",
       head + "char id=65 x=0 y=0 width=8 height=10 xoffset=0 yoffset=0 xadvance=9\n" +
           "common lineHeight=14 base=11 scaleW=32 scaleH=3\n",
       "line 4: a second common line"},
      {"oversized", std::string(BitmapFont::kMaxFontBytes + 1, '\n'), "font larger than"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Fresh for each case, so a message left by the previous one cannot satisfy the checks below.
    std::string error;
    EXPECT_FALSE(BitmapFont::parse(c.text, "bad.fnt", &error));
    // Finding the name at position 0 means the message starts with it, whichever check refused the
    // text.
    EXPECT_EQ(error.rfind("bad.fnt", 0), 0u) << error;
    EXPECT_NE(error.find(c.expected), std::string::npos) << error;
  }
}

class BitmapFontLoadTest : public testing::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    // A font cached by an earlier test would be returned as it is, hiding whether this test's load
    // works.
    BitmapFont::purgeCache();
    FileUtils::getInstance()->reset();
    FileUtils::getInstance()->setSearchPaths({kFixtures});
  }
  void TearDown() override {
    // Cached fonts hold textures, so they are dropped before the base class tears the engine down.
    BitmapFont::purgeCache();
    FileUtils::getInstance()->reset();
    HeadlessTest::TearDown();
  }
};

TEST_F(BitmapFontLoadTest, LoadsThePageOnceAndNamesAMissingFont) {
  std::string error;
  Ptr<BitmapFont> font = BitmapFont::load("font.fnt", &error);
  ASSERT_TRUE(font) << error;
  ASSERT_NE(font->getTexture(), nullptr);
  EXPECT_EQ(font->getTexture()->getContentSize(), Size(32, 16));
  // The font text names just font.png; the path shows it was looked up in the font's own folder.
  EXPECT_EQ(font->getTexture()->getPath(), kFixtures + "font.png");
  // The short name and the full path give the same object, so the page is not loaded a second
  // time.
  EXPECT_EQ(BitmapFont::load(kFixtures + "font.fnt").get(), font.get());

  EXPECT_FALSE(BitmapFont::load("big_font.fnt", &error));
  EXPECT_NE(error.find("big_font.fnt"), std::string::npos) << error;
}

}  // namespace
}  // namespace engine
