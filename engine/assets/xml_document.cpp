/*
 * Reads XML into a flat array of linked nodes in one forward pass, then answers simple queries on
 * it. XmlDocument::parse lends its array to a Parser, whose run loop sends each '<' to the markup
 * readers and other bytes to readText. The readers share the position pos_ and the index open_: a
 * start tag appends an element and opens it, an end tag returns to its parent, and append hangs
 * each new node under the open one. The first failure records an offset and a message and ends the
 * pass, after which parse empties the array.
 */
#include "engine/assets/xml_document.h"

#include <cstring>

namespace engine {

namespace {

bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool isNameStart(char c) {
  // Plain char may be signed, so the cast is needed for the 0x80 test; with it, names in
  // multi-byte UTF-8 pass without being decoded.
  const auto u = static_cast<unsigned char>(c);
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':' || u >= 0x80;
}

bool isNameChar(char c) {
  return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

// The code's size picks one to four bytes. 0xE9 takes the second branch: 0xC0 | 3 gives 0xC3, then
// 0x80 | 0x29 gives 0xA9. The caller has already limited the code to 0x10FFFF.
void appendUtf8(std::string& out, uint32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// Decodes one reference at the start of `s` (which begins with '&'); false
// when it is not one this reader decodes (it is then kept as written).
bool decodeReference(std::string_view s, std::string& out, size_t& used) {
  const size_t semicolon = s.find(';');
  // The limit keeps a stray '&' from pairing with a semicolon far along in the text; "&#x10FFFF;"
  // has its semicolon at 9 and fits.
  if (semicolon == std::string_view::npos || semicolon > 12) return false;
  const std::string_view body = s.substr(1, semicolon - 1);
  // Set before the reference is known to be valid, so it means something only when the result is
  // true.
  used = semicolon + 1;
  struct Named {
    const char* name;
    char c;
  };
  static constexpr Named kNamed[] = {
      {"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"apos", '\''}, {"quot", '"'}};
  for (const Named& n : kNamed) {
    if (body == n.name) {
      out += n.c;
      return true;
    }
  }
  if (body.size() < 2 || body[0] != '#') return false;
  const bool hex = body[1] == 'x';
  const std::string_view digits = body.substr(hex ? 2 : 1);
  if (digits.empty()) return false;
  uint32_t code = 0;
  for (const char c : digits) {
    uint32_t d = 0;
    if (c >= '0' && c <= '9') {
      d = static_cast<uint32_t>(c - '0');
    } else if (hex && c >= 'a' && c <= 'f') {
      d = static_cast<uint32_t>(c - 'a' + 10);
    } else if (hex && c >= 'A' && c <= 'F') {
      d = static_cast<uint32_t>(c - 'A' + 10);
    } else {
      return false;
    }
    code = code * (hex ? 16 : 10) + d;
    // Checked after each digit, so the next multiplication starts from at most 0x10FFFF and cannot
    // overflow 32 bits however many digits follow.
    if (code > 0x10FFFF) return false;
  }
  if (code == 0) return false;
  appendUtf8(out, code);
  return true;
}

// Line ends as XML reads them: CR LF and a lone CR are LF.
void appendText(std::string& out, std::string_view raw, bool decode) {
  for (size_t i = 0; i < raw.size(); ++i) {
    const char c = raw[i];
    if (c == '\r') {
      out += '\n';
      if (i + 1 < raw.size() && raw[i + 1] == '\n') ++i;
    } else if (c == '&' && decode) {
      size_t used = 0;
      if (decodeReference(raw.substr(i), out, used)) {
        // The loop's own ++i supplies the last step: "&lt;" has used = 4, so i moves by 3 here.
        i += used - 1;
      } else {
        out += c;
      }
    } else {
      out += c;
    }
  }
}

bool onlySpace(std::string_view s) {
  for (const char c : s) {
    if (!isSpace(c)) return false;
  }
  return true;
}

// The reading itself: one pass over the bytes with the open element as the
// only state besides the position.
class Parser {
 public:
  Parser(std::string_view data, std::vector<XmlDocument::Node>& nodes)
      : data_(data), nodes_(nodes) {}

  bool run();
  size_t errorOffset = 0;
  std::string error;

 private:
  bool fail(size_t at, const char* what) {
    errorOffset = at;
    error = what;
    return false;
  }
  bool startsWith(const char* s) const { return data_.substr(pos_).starts_with(s); }
  bool skipPast(const char* end, const char* what);
  bool readMarkup();
  bool readStartTag();
  bool readEndTag();
  bool readDoctype();
  bool readCdata();
  bool readText();
  bool readName(std::string_view& name);
  void skipSpace() {
    while (pos_ < data_.size() && isSpace(data_[pos_])) ++pos_;
  }
  int32_t append(XmlDocument::NodeType type, std::string value);

  std::string_view data_;
  std::vector<XmlDocument::Node>& nodes_;
  size_t pos_ = 0;
  int32_t open_ = XmlDocument::kNone;  // the innermost open element
  // Set once the root element ends, so that a second root is refused.
  bool rootClosed_ = false;
};

// Links the new node as the last child of the open element; lastChild makes that possible without
// walking the siblings. With nothing open the node stays without a parent, which is how the root
// gets index 0.
int32_t Parser::append(XmlDocument::NodeType type, std::string value) {
  const auto index = static_cast<int32_t>(nodes_.size());
  // This may move the whole array, so references into it are taken only from here on.
  XmlDocument::Node& n = nodes_.emplace_back();
  n.type = type;
  n.value = std::move(value);
  n.parent = open_;
  if (open_ != XmlDocument::kNone) {
    XmlDocument::Node& parent = nodes_[static_cast<size_t>(open_)];
    n.previous = parent.lastChild;
    if (parent.lastChild != XmlDocument::kNone) {
      nodes_[static_cast<size_t>(parent.lastChild)].next = index;
    } else {
      parent.firstChild = index;
    }
    parent.lastChild = index;
  }
  return index;
}

bool Parser::run() {
  // Skips a UTF-8 byte order mark; error offsets still count its three bytes.
  if (startsWith("\xEF\xBB\xBF")) pos_ = 3;
  while (pos_ < data_.size()) {
    if (data_[pos_] == '<') {
      if (!readMarkup()) return false;
    } else if (!readText()) {
      return false;
    }
  }
  // An element left open shows up only here, once the input has run out.
  if (open_ != XmlDocument::kNone) return fail(data_.size(), "Start-end tags mismatch");
  if (nodes_.empty()) return fail(data_.size(), "No document element found");
  return true;
}

bool Parser::skipPast(const char* end, const char* what) {
  const size_t found = data_.find(end, pos_);
  if (found == std::string_view::npos) return fail(pos_, what);
  pos_ = found + std::strlen(end);
  return true;
}

// The specific openings are tested before the fallback, readStartTag, which refuses any other "<!"
// because '!' cannot start a name.
bool Parser::readMarkup() {
  if (startsWith("<!--")) return skipPast("-->", "Error parsing comment");
  if (startsWith("<![CDATA[")) return readCdata();
  if (startsWith("<!DOCTYPE")) return readDoctype();
  if (startsWith("<?"))
    return skipPast("?>", "Error parsing document declaration/processing instruction");
  if (startsWith("</")) return readEndTag();
  return readStartTag();
}

// On failure pos_ stays put and no error is set; the caller supplies the message. The name is a
// view into the input, not a copy.
bool Parser::readName(std::string_view& name) {
  const size_t start = pos_;
  if (pos_ >= data_.size() || !isNameStart(data_[pos_])) return false;
  while (pos_ < data_.size() && isNameChar(data_[pos_])) ++pos_;
  name = data_.substr(start, pos_ - start);
  return true;
}

bool Parser::readStartTag() {
  const size_t start = pos_;
  ++pos_;  // '<'
  std::string_view name;
  if (!readName(name)) return fail(start, "Error parsing start element tag");
  if (open_ == XmlDocument::kNone && (rootClosed_ || !nodes_.empty())) {
    return fail(start, "Content after the document element");
  }
  // Appended while open_ is still the parent. Only '>' makes the element the open one; after "/>"
  // open_ is unchanged, so what follows becomes a sibling.
  const int32_t element = append(XmlDocument::NodeType::ELEMENT, std::string(name));
  for (;;) {
    const size_t before = pos_;
    skipSpace();
    if (pos_ >= data_.size()) return fail(pos_, "Error parsing start element tag");
    const char c = data_[pos_];
    if (c == '>') {
      ++pos_;
      open_ = element;
      return true;
    }
    if (c == '/') {
      if (pos_ + 1 >= data_.size() || data_[pos_ + 1] != '>') {
        return fail(pos_, "Error parsing start element tag");
      }
      pos_ += 2;
      if (open_ == XmlDocument::kNone) rootClosed_ = true;
      return true;
    }
    // An attribute: name = "value" or 'value', after at least one space.
    std::string_view attribute;
    // pos_ == before means no space was skipped, so a="1"b="2" is refused at b.
    if (pos_ == before || !readName(attribute)) return fail(pos_, "Error parsing attribute");
    skipSpace();
    if (pos_ >= data_.size() || data_[pos_] != '=') return fail(pos_, "Attribute value expected");
    ++pos_;
    skipSpace();
    if (pos_ >= data_.size() || (data_[pos_] != '"' && data_[pos_] != '\'')) {
      return fail(pos_, "Attribute value expected");
    }
    const char quote = data_[pos_];
    const size_t close = data_.find(quote, pos_ + 1);
    if (close == std::string_view::npos) return fail(pos_, "Error parsing attribute");
    // XML does not allow a bare '<' in an attribute value. The value is otherwise passed over,
    // with its references left unread.
    if (data_.substr(pos_ + 1, close - pos_ - 1).find('<') != std::string_view::npos) {
      return fail(pos_, "Error parsing attribute");
    }
    pos_ = close + 1;
  }
}

bool Parser::readEndTag() {
  const size_t start = pos_;
  pos_ += 2;  // "</"
  std::string_view name;
  if (!readName(name)) return fail(start, "Error parsing end element tag");
  skipSpace();
  if (pos_ >= data_.size() || data_[pos_] != '>')
    return fail(pos_, "Error parsing end element tag");
  ++pos_;
  // The kNone test must come first, because open_ is used as an index right after it.
  if (open_ == XmlDocument::kNone || nodes_[static_cast<size_t>(open_)].value != name) {
    return fail(start, "Start-end tags mismatch");
  }
  // The parent links serve as the stack of open elements, so nesting needs no recursion.
  open_ = nodes_[static_cast<size_t>(open_)].parent;
  if (open_ == XmlDocument::kNone) rootClosed_ = true;
  return true;
}

bool Parser::readDoctype() {
  if (!nodes_.empty()) return fail(pos_, "Error parsing document type declaration");
  // The internal subset may hold '>' inside its declarations: skip to the
  // ']' that closes it first, then to the declaration's own '>'. Quoted
  // strings and comments inside are stepped over whole.
  const size_t start = pos_;
  pos_ += 9;
  // In <!DOCTYPE a [<!ENTITY b "c>">]> the '[' raises this to 1, the quoted "c>" is jumped over,
  // the entity's '>' is passed at depth 1, ']' brings it back to 0, and the last '>' ends the
  // declaration.
  int brackets = 0;
  while (pos_ < data_.size()) {
    const char c = data_[pos_];
    if (c == '"' || c == '\'') {
      const size_t close = data_.find(c, pos_ + 1);
      if (close == std::string_view::npos) break;
      pos_ = close + 1;
    } else if (startsWith("<!--")) {
      if (!skipPast("-->", "Error parsing document type declaration")) return false;
    } else if (c == '[') {
      ++brackets;
      ++pos_;
    } else if (c == ']') {
      --brackets;
      ++pos_;
    } else if (c == '>' && brackets <= 0) {
      ++pos_;
      return true;
    } else {
      ++pos_;
    }
  }
  return fail(start, "Error parsing document type declaration");
}

bool Parser::readCdata() {
  if (open_ == XmlDocument::kNone) return fail(pos_, "CDATA outside the document element");
  const size_t start = pos_ + 9;
  const size_t end = data_.find("]]>", start);
  if (end == std::string_view::npos) return fail(pos_, "Error parsing CDATA section");
  std::string text;
  // References are not decoded in CDATA, so "&lt;" stays four characters, while line ends are
  // still converted. Unlike readText, an empty or blank section still makes a node.
  appendText(text, data_.substr(start, end - start), false);
  append(XmlDocument::NodeType::TEXT, std::move(text));
  pos_ = end + 3;
  return true;
}

bool Parser::readText() {
  const size_t start = pos_;
  // With no further '<', find returns npos, the largest size_t, and min turns it into the end of
  // the input.
  const size_t end = std::min(data_.find('<', pos_), data_.size());
  const std::string_view raw = data_.substr(start, end - start);
  pos_ = end;
  // Tested before decoding, so a space written as "&#32;" counts as text and is kept. Blank text
  // is also what may stand outside the root.
  if (onlySpace(raw)) return true;
  if (open_ == XmlDocument::kNone) return fail(start, "Text outside the document element");
  std::string text;
  appendText(text, raw, true);
  append(XmlDocument::NodeType::TEXT, std::move(text));
  return true;
}

}  // namespace

bool XmlDocument::parse(std::string_view data, size_t& errorOffset, std::string& error) {
  nodes_.clear();
  Parser parser(data, nodes_);
  if (parser.run()) return true;
  // Drops the nodes read before the fault, so that a failed parse leaves no partial tree.
  nodes_.clear();
  errorOffset = parser.errorOffset;
  error = std::move(parser.error);
  return false;
}

// The view points into the node's own string, so it must not be used after the next parse.
std::string_view XmlDocument::name(int32_t index) const {
  return isElement(index) ? std::string_view(node(index).value) : std::string_view();
}

// Text split by a comment, CDATA or a child element is stored as separate nodes, and only the
// first is returned: "ab<!-- x -->cd" gives "ab".
std::string_view XmlDocument::text(int32_t index) const {
  if (!isElement(index)) return {};
  for (int32_t c = node(index).firstChild; c != kNone; c = node(c).next) {
    if (node(c).type == NodeType::TEXT) return node(c).value;
  }
  return {};
}

}  // namespace engine
