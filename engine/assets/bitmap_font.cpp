/*
 * Reads a bitmap font from its text description and ties it to its page image. Control runs from
 * load, which finds the file and asks the cache, to parse, which cuts the text into lines for
 * FontParser, and then to loadPage, which fetches the texture. FontParser gathers all values
 * first, and a BitmapFont is made only once the whole text has passed its checks. Failures give a
 * null font and, if the caller passed an error string, a message in it.
 */
#include "engine/assets/bitmap_font.h"

#include <charconv>
#include <filesystem>
#include <system_error>
#include <vector>

#include "engine/assets/file_utils.h"
#include "engine/assets/texture2d.h"
#include "engine/assets/texture_cache.h"
#include "engine/runtime/director.h"

namespace engine {

namespace {

// Bounds that no real font comes near; beyond them a file is broken or
// hostile, and refusing it keeps the arithmetic on glyph rects safe.
constexpr int64_t kMaxPixels = 16384;
constexpr int64_t kMaxCodepoint = 0x10FFFF;

// Both views point into the text being parsed, so that text must outlive them.
struct Field {
  std::string_view key;
  std::string_view value;
};

// One line of the text format: a tag, then key=value pairs; a value in
// double quotes may hold spaces.
struct Line {
  std::string_view tag;
  std::vector<Field> fields;

  // Gives the first match when a key is repeated, and null when it is absent, which lets callers
  // tell a missing key from an empty value.
  const std::string_view* find(std::string_view key) const {
    for (const Field& f : fields) {
      if (f.key == key) return &f.value;
    }
    return nullptr;
  }
};

// Counting the carriage return as space lets files with Windows line ends parse the same way.
bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r';
}

// Splits "char id=65 x=2" into the tag char and the fields id and x. A blank line passes with an
// empty tag. It returns false for a word without "=", a space before "=", an empty key or an
// unclosed quote.
bool splitLine(std::string_view text, Line& line) {
  // The caller reuses one Line for the whole text, so the fields of the previous line must go.
  line.fields.clear();
  size_t pos = 0;
  auto skip = [&] {
    while (pos < text.size() && isSpace(text[pos])) ++pos;
  };
  auto word = [&] {
    const size_t start = pos;
    while (pos < text.size() && !isSpace(text[pos]) && text[pos] != '=') ++pos;
    return text.substr(start, pos - start);
  };
  skip();
  line.tag = word();
  // Skipping before the test keeps trailing spaces from being taken for a field with an empty key.
  while (skip(), pos < text.size()) {
    Field field;
    field.key = word();
    if (pos >= text.size() || text[pos] != '=' || field.key.empty()) return false;
    ++pos;
    if (pos < text.size() && text[pos] == '"') {
      // The first quote found ends the value; there is no escape for a quote inside it.
      const size_t close = text.find('"', pos + 1);
      if (close == std::string_view::npos) return false;
      field.value = text.substr(pos + 1, close - pos - 1);
      pos = close + 1;
    } else {
      const size_t start = pos;
      while (pos < text.size() && !isSpace(text[pos])) ++pos;
      field.value = text.substr(start, pos - start);
    }
    line.fields.push_back(field);
  }
  return true;
}

// Takes the lines one at a time and keeps what they declare. A common line has to come before any
// char line, and finish must be called last, to find out whether a required line never came. After
// a false result error holds the message.
class FontParser {
 public:
  explicit FontParser(const std::string& source) : source_(source) {}

  bool parseLine(const Line& line);
  bool finish();
  std::string error;

  int lineHeight = 0, base = 0, scaleW = 0, scaleH = 0;
  std::string pageFile;
  std::unordered_map<uint32_t, BitmapFont::Glyph> glyphs;
  std::unordered_map<uint64_t, int> kerning;
  size_t lineNumber = 0;

 private:
  bool fail(const std::string& what) {
    error = source_ + " line " + std::to_string(lineNumber) + ": " + what;
    return false;
  }
  bool number(const Line& line, std::string_view key, int64_t min, int64_t max, int& out);
  bool parseCommon(const Line& line);
  bool parsePage(const Line& line);
  bool parseChar(const Line& line);
  bool parseKerning(const Line& line);

  // A reference, so the string given to the constructor must outlive the parser.
  const std::string& source_;
  bool haveCommon_ = false;
};

// Reads a required whole number and checks it against min and max, both allowed. On failure it
// sets error and leaves out as it was.
bool FontParser::number(const Line& line, std::string_view key, int64_t min, int64_t max,
                        int& out) {
  const std::string_view* text = line.find(key);
  const std::string where = std::string(line.tag) + " " + std::string(key);
  if (!text) return fail(std::string(line.tag) + " without " + std::string(key));
  int64_t value = 0;
  const auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), value);
  // The end check refuses trailing characters, as in "12px". A number too big for int64_t still
  // has its digits consumed, so it passes here and is reported as out of range below.
  if (text->empty() || ec == std::errc::invalid_argument || end != text->data() + text->size()) {
    return fail(where + " is not a number: '" + std::string(*text) + "'");
  }
  if (ec == std::errc::result_out_of_range || value < min || value > max) {
    return fail(where + " out of range: " + std::string(*text));
  }
  // The cast loses nothing because the limits passed by the callers all fit in an int.
  out = static_cast<int>(value);
  return true;
}

bool FontParser::parseLine(const Line& line) {
  if (line.tag == "common") return parseCommon(line);
  if (line.tag == "page") return parsePage(line);
  if (line.tag == "char") return parseChar(line);
  if (line.tag == "kerning") return parseKerning(line);
  return true;  // info, chars, kernings and unknown tags carry nothing we draw with
}

bool FontParser::parseCommon(const Line& line) {
  // Glyphs are checked against the page size when they are read, so it
  // cannot change after them.
  if (haveCommon_) return fail("a second common line");
  int pages = 1;
  if (!number(line, "lineHeight", 1, kMaxPixels, lineHeight) ||
      !number(line, "base", 0, kMaxPixels, base) ||
      !number(line, "scaleW", 1, kMaxPixels, scaleW) ||
      !number(line, "scaleH", 1, kMaxPixels, scaleH)) {
    return false;
  }
  // The pages key may be missing, but if present it must be 1: a font here has a single texture.
  if (line.find("pages") && !number(line, "pages", 1, 1, pages)) return false;
  haveCommon_ = true;
  return true;
}

bool FontParser::parsePage(const Line& line) {
  int id = 0;
  // Only page 0 is accepted, in line with the single texture.
  if (!number(line, "id", 0, 0, id)) return false;
  const std::string_view* file = line.find("file");
  if (!file || file->empty()) return fail("page without file");
  pageFile = std::string(*file);
  // The name is later joined to the font's folder to form a path, so it is checked before anything
  // is opened.
  if (!FileUtils::isSafeRelativeName(pageFile)) {
    return fail("page file '" + pageFile + "' leaves the font's folder");
  }
  return true;
}

bool FontParser::parseChar(const Line& line) {
  // Without the common line scaleW and scaleH are still 0, and the bounds check below would have
  // no page size to go by.
  if (!haveCommon_) return fail("char before common");
  int id = 0, x = 0, y = 0, w = 0, h = 0, page = 0;
  BitmapFont::Glyph glyph;
  if (!number(line, "id", 0, kMaxCodepoint, id) || !number(line, "x", 0, kMaxPixels, x) ||
      !number(line, "y", 0, kMaxPixels, y) || !number(line, "width", 0, kMaxPixels, w) ||
      !number(line, "height", 0, kMaxPixels, h) ||
      !number(line, "xoffset", -kMaxPixels, kMaxPixels, glyph.xOffset) ||
      !number(line, "yoffset", -kMaxPixels, kMaxPixels, glyph.yOffset) ||
      !number(line, "xadvance", -kMaxPixels, kMaxPixels, glyph.xAdvance)) {
    return false;
  }
  if (line.find("page") && !number(line, "page", 0, 0, page)) return false;
  // Each term is at most 16384, so the sums cannot overflow an int. On a 256 wide page, x 250 with
  // width 6 just fits and width 7 fails.
  if (x + w > scaleW || y + h > scaleH) {
    return fail("char " + std::to_string(id) + " lies outside the " + std::to_string(scaleW) + "x" +
                std::to_string(scaleH) + " page");
  }
  glyph.rect = Rect(static_cast<float>(x), static_cast<float>(y), static_cast<float>(w),
                    static_cast<float>(h));
  // A repeated id replaces the earlier glyph.
  glyphs[static_cast<uint32_t>(id)] = glyph;
  return true;
}

bool FontParser::parseKerning(const Line& line) {
  int first = 0, second = 0, amount = 0;
  if (!number(line, "first", 0, kMaxCodepoint, first) ||
      !number(line, "second", 0, kMaxCodepoint, second) ||
      !number(line, "amount", -kMaxPixels, kMaxPixels, amount)) {
    return false;
  }
  // Packs the pair into one key, the first codepoint in the upper 32 bits: 65 and 86 give 65 *
  // 2^32 + 86, which differs from the key of 86 and 65. getKerning must build its key the same
  // way.
  kerning[(static_cast<uint64_t>(first) << 32) | static_cast<uint32_t>(second)] = amount;
  return true;
}

// Catches what no single line can show: a text that ended without a common or a page line. Its
// message has no line number for that reason.
bool FontParser::finish() {
  const char* missing = !haveCommon_       ? "no common line"
                        : pageFile.empty() ? "no page line"
                                           : nullptr;
  if (missing) error = source_ + ": " + missing;
  return missing == nullptr;
}

// Fonts by full path. Never destroyed: a font holds its page texture, whose
// release goes through the Director, which may already be gone at exit.
std::unordered_map<std::string, Ptr<BitmapFont>>& fontCache() {
  static auto* cache = new std::unordered_map<std::string, Ptr<BitmapFont>>();
  return *cache;
}

void setError(std::string* error, std::string message) {
  if (error) *error = std::move(message);
}

}  // namespace

// Works on the text alone and loads no texture, so the font it returns has no page image until
// loadPage has run.
Ptr<BitmapFont> BitmapFont::parse(std::string_view text, const std::string& sourceName,
                                  std::string* error) {
  if (text.size() > kMaxFontBytes) {
    setError(error, sourceName + ": font larger than " + std::to_string(kMaxFontBytes) + " bytes");
    return nullptr;
  }
  FontParser parser(sourceName);
  Line line;
  while (!text.empty()) {
    const size_t newline = text.find('\n');
    const std::string_view raw = text.substr(0, newline);
    // The last line may lack a newline; then the whole rest is taken, the text becomes empty and
    // the loop ends.
    text.remove_prefix(newline == std::string_view::npos ? text.size() : newline + 1);
    // Counted before the line is split, so messages number lines from 1.
    ++parser.lineNumber;
    if (!splitLine(raw, line)) {
      setError(error, sourceName + " line " + std::to_string(parser.lineNumber) +
                          ": malformed key=value pair");
      return nullptr;
    }
    if (!parser.parseLine(line)) {
      setError(error, parser.error);
      return nullptr;
    }
  }
  if (!parser.finish()) {
    setError(error, parser.error);
    return nullptr;
  }
  Ptr<BitmapFont> font(new BitmapFont());
  font->lineHeight_ = parser.lineHeight;
  font->base_ = parser.base;
  font->scaleW_ = parser.scaleW;
  font->scaleH_ = parser.scaleH;
  font->pageFile_ = std::move(parser.pageFile);
  font->glyphs_ = std::move(parser.glyphs);
  font->kerning_ = std::move(parser.kerning);
  return font;
}

Ptr<BitmapFont> BitmapFont::load(const std::string& fntFile, std::string* error) {
  const FileUtils* files = FileUtils::getInstance();
  const std::string path = files->fullPathForFilename(fntFile);
  if (path.empty()) {
    setError(error, fntFile + ": font " + files->notFound(fntFile));
    return nullptr;
  }
  auto& cache = fontCache();
  // The key is the resolved path, so different names that resolve to the same path share one font.
  if (auto it = cache.find(path); it != cache.end()) return it->second;
  std::error_code ec;
  // If the size cannot be read, file_size returns the largest value and sets ec; the second test
  // then lets the load go on, and readFile decides. The size must be asked first, since that call
  // fills ec.
  if (std::filesystem::file_size(path, ec) > kMaxFontBytes && !ec) {
    setError(error, path + ": font larger than " + std::to_string(kMaxFontBytes) + " bytes");
    return nullptr;
  }
  std::string text;
  if (!files->readFile(path, text, error)) return nullptr;
  Ptr<BitmapFont> font = parse(text, path, error);
  if (!font) return nullptr;
  if (!font->loadPage(path, error)) return nullptr;
  // Stored only after the page has loaded, so a failed load is tried afresh next time.
  cache.emplace(path, font);
  return font;
}

bool BitmapFont::loadPage(const std::string& fntPath, std::string* error) {
  // The page sits next to the .fnt, whatever the search paths say.
  const std::string pagePath = FileUtils::directoryOf(fntPath) + pageFile_;
  TextureCache* textures = Director::getInstance()->getTextureCache();
  // Stands as the reason when there is no cache to ask.
  std::string why = "no texture cache";
  texture_ = textures ? textures->addImage(pagePath, &why) : nullptr;
  if (!texture_) {
    setError(error, fntPath + ": page image " + pagePath + " cannot be loaded (" + why + ")");
    return false;
  }
  // Glyphs were checked against the declared page size; the real image must
  // be at least that big for their texture coordinates to be valid.
  if (texture_->getPixelsWide() < scaleW_ || texture_->getPixelsHigh() < scaleH_) {
    setError(error, fntPath + ": page image " + pagePath + " is smaller than the declared " +
                        std::to_string(scaleW_) + "x" + std::to_string(scaleH_));
    // Drops the texture so that a failed call leaves the font without a page.
    texture_ = nullptr;
    return false;
  }
  return true;
}

// Drops the cache's own references; the next load of a path reads its file again.
void BitmapFont::purgeCache() {
  fontCache().clear();
}

// Null means the font has no such glyph. Otherwise the pointer leads into the font's own table, so
// it must not be used after the font is gone.
const BitmapFont::Glyph* BitmapFont::getGlyph(uint32_t codepoint) const {
  auto it = glyphs_.find(codepoint);
  return it == glyphs_.end() ? nullptr : &it->second;
}

int BitmapFont::getKerning(uint32_t first, uint32_t second) const {
  auto it = kerning_.find((static_cast<uint64_t>(first) << 32) | second);
  // A pair that is not listed needs no adjustment, hence 0.
  return it == kerning_.end() ? 0 : it->second;
}

}  // namespace engine
