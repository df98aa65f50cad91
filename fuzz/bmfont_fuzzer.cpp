// BMFont text files on any bytes. A refused font gets a message naming it;
// an accepted one is loaded with a page image of its declared size and lays
// out multi-line text in each alignment, drawing glyphs inside its page.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "engine/assets/bitmap_font.h"
#include "engine/assets/file_utils.h"
#include "engine/assets/texture_cache.h"
#include "engine/core/affine_transform.h"
#include "engine/runtime/director.h"
#include "engine/scene/draw_list.h"
#include "engine/scene/label.h"
#include "fuzz_support.h"

namespace {

using namespace engine;

const std::string& fontFolder() {
  static const std::string folder = [] {
    fuzz::installHeadlessEngine();
    return fuzz::scratchSubdir("font");
  }();
  return folder;
}

constexpr const char* kText =
    "AV Wa\nTo, \xc3\xa9t\xc3\xa9 \xe2\x82\xac\n\n\xf0\x9f\x8e\xae end \xff";

void layOut(const std::string& fntPath, const BitmapFont& parsed) {
  // A page of exactly the declared size, under the name the font gives.
  const std::string& page = parsed.getPageFile();
  // Keeps the scratch folder flat, and the name one the file system takes.
  if (page.find('/') != std::string::npos || page.size() > 200) return;
  fuzz::writeFile(fontFolder() + page,
                  fuzz::pngHeader(static_cast<uint32_t>(parsed.getPageWidth()),
                                  static_cast<uint32_t>(parsed.getPageHeight())));
  BitmapFont::purgeCache();
  Director::getInstance()->getTextureCache()->removeAllTextures();
  std::string error;
  Ptr<BitmapFont> font = BitmapFont::load(fntPath, &error);
  if (!font) {
    if (error.find("fuzz.fnt") == std::string::npos)
      fuzz::fail("a refusal without the file's name: " + error);
    return;
  }
  Ptr<Label> label = Label::createWithBMFont(fntPath, kText);
  if (!label) fuzz::fail("no label from a loaded font: " + fuzz::lastFatalError());
  DrawList list;
  for (TextHAlignment alignment :
       {TextHAlignment::LEFT, TextHAlignment::CENTER, TextHAlignment::RIGHT}) {
    label->setAlignment(alignment);
    label->visit(list, AffineTransform::identity());
  }
  for (const DrawQuad& quad : list.quads()) {
    for (const Vertex& v : quad.corners) {
      if (!(v.uv.x >= 0 && v.uv.x <= 1 && v.uv.y >= 0 && v.uv.y <= 1)) {
        fuzz::fail("a glyph drawn from outside its page");
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string fntPath = fontFolder() + "fuzz.fnt";
  fuzz::resetFatalErrors();
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  Ptr<BitmapFont> font = BitmapFont::parse(text, "fuzz.fnt", &error);
  if (!font) {
    if (fuzz::verbose()) std::fprintf(stderr, "refused: %s\n", error.c_str());
    if (error.rfind("fuzz.fnt", 0) != 0) fuzz::fail("a refusal without the file's name: " + error);
    return 0;
  }
  // Every glyph and kerning pair can be asked for.
  for (uint32_t cp : {0u, 32u, 65u, 86u, 0xe9u, 0x20acu, 0x1f3aeu, 0x10ffffu, 0xffffffffu}) {
    if (const BitmapFont::Glyph* glyph = font->getGlyph(cp)) {
      if (glyph->rect.size.width < 0 || glyph->rect.size.height < 0)
        fuzz::fail("a glyph of negative size");
    }
    (void)font->getKerning(cp, 65);
  }
  fuzz::writeFile(fntPath, text);
  layOut(fntPath, *font);
  return 0;
}
