/*
 * Turns property list text into a Value tree. PlistReader::parse has XmlDocument build a node
 * tree, checks the frame of <plist> with one container in it, then lets TreeReader walk that
 * container recursively. The first fault stops the walk and is kept with its node, from which
 * describePath makes the place named in the message. The caller's Value is assigned after the
 * whole tree has been read.
 */
#include "engine/assets/plist_reader.h"

#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "engine/assets/xml_document.h"
#include "engine/core/decimal.h"

namespace engine {

namespace {

// A fault found while turning the XML tree into Values: what went wrong and
// the element where it did.
struct Fault {
  std::string what;
  int32_t node = XmlDocument::kNone;
};

using NodeId = int32_t;

// Text of whitespace alone gives an empty view. Past that test a last non-space character must
// exist, so the length cannot wrap around.
std::string_view trim(std::string_view s) {
  const char* ws = " \t\r\n";
  const size_t first = s.find_first_not_of(ws);
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(ws) - first + 1);
}

// Where a node sits, as a path of dict keys and array indices under the
// root, for example /plist/dict/frames/hero.png/rotated. Only built for an
// error message.
std::string describePath(const XmlDocument& doc, NodeId node) {
  // The walk climbs from the node to the root, so the parts are gathered innermost first and
  // joined in reverse below.
  std::vector<std::string> parts;
  for (NodeId n = node; doc.isElement(n); n = doc.node(n).parent) {
    const NodeId parent = doc.node(n).parent;
    const std::string_view parentName = doc.name(parent);
    if (parentName == "dict" && doc.name(n) != "key") {
      // A value in a dict is known by the key before it. Nodes that are not elements are stepped
      // over to reach that key; without one, the element's own name is used.
      NodeId key = doc.node(n).previous;
      while (key != XmlDocument::kNone && !doc.isElement(key)) key = doc.node(key).previous;
      parts.emplace_back(doc.name(key) == "key" ? doc.text(key) : doc.name(n));
    } else if (parentName == "array") {
      // The index is the number of earlier siblings, so the third item is shown as 2.
      size_t index = 0;
      for (NodeId s = doc.node(n).previous; s != XmlDocument::kNone; s = doc.node(s).previous) {
        ++index;
      }
      parts.push_back(std::to_string(index));
    } else {
      parts.emplace_back(doc.name(n));
    }
  }
  std::string path;
  for (auto it = parts.rbegin(); it != parts.rend(); ++it) path += "/" + *it;
  return path;
}

size_t lineOfOffset(std::string_view data, ptrdiff_t offset) {
  const size_t end = std::min(data.size(), static_cast<size_t>(std::max<ptrdiff_t>(offset, 0)));
  size_t line = 1;
  for (size_t i = 0; i < end; ++i) line += data[i] == '\n' ? 1 : 0;
  return line;
}

// Plist integers are read with a 64-bit range check; the engine's Value holds
// an int, so a value that does not fit one is refused rather than truncated.
bool parseInteger(std::string_view text, int& out, std::string& what) {
  text = trim(text);
  // std::from_chars does not accept a leading plus sign, so it is taken off first.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  int64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be used up, which refuses "12px". A number too big for 64 bits still has
  // all its digits consumed, so it passes this test and gets the range message below.
  if (text.empty() || ec == std::errc::invalid_argument || end != text.data() + text.size()) {
    what = "not an integer: '" + std::string(text) + "'";
    return false;
  }
  // "3000000000" fits in 64 bits but not in a 32-bit int, and is refused by the second half of
  // this test.
  if (ec == std::errc::result_out_of_range || value < std::numeric_limits<int>::min() ||
      value > std::numeric_limits<int>::max()) {
    what = "integer out of range: " + std::string(text);
    return false;
  }
  out = static_cast<int>(value);
  return true;
}

bool parseReal(std::string_view text, double& out, std::string& what) {
  text = trim(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  // A number followed by anything else, as in "1.5x", uses fewer characters than there are and is
  // refused.
  if (text.empty() || Decimal::parse(text, out) != text.size()) {
    what = "not a real: '" + std::string(text) + "'";
    return false;
  }
  return true;
}

// Walks the element tree: read() picks the reader for an element, and readDict and readArray call
// read() again for their children. Each level returns false as soon as a child fails, so `fault`
// keeps the place where the trouble began. It holds a reference to the document, which must
// outlive it.
class TreeReader {
 public:
  explicit TreeReader(const XmlDocument& doc) : doc_(doc) {}
  bool read(NodeId element, int depth, Value& out);
  Fault fault;

 private:
  // Returns false so that callers can record the fault and leave in one statement.
  bool fail(NodeId node, std::string what) {
    fault = {std::move(what), node};
    return false;
  }
  bool readDict(NodeId dict, int depth, Value& out);
  bool readArray(NodeId array, int depth, Value& out);
  bool readScalar(NodeId element, Value& out);
  // Text between elements of a dict or array is a fault; whitespace is
  // already dropped by the parser.
  bool checkOnlyElements(NodeId container);

  const XmlDocument& doc_;
};

bool TreeReader::read(NodeId element, int depth, Value& out) {
  // The root has depth 1 and scalars count as a level too. A container at depth 64 is accepted,
  // but a value inside it would be at depth 65 and is refused.
  if (depth > PlistReader::kMaxPlistDepth) {
    return fail(element, "nesting deeper than " + std::to_string(PlistReader::kMaxPlistDepth));
  }
  const std::string_view name = doc_.name(element);
  if (name == "dict") return readDict(element, depth, out);
  if (name == "array") return readArray(element, depth, out);
  return readScalar(element, out);
}

bool TreeReader::checkOnlyElements(NodeId container) {
  for (NodeId child = doc_.node(container).firstChild; child != XmlDocument::kNone;
       child = doc_.node(child).next) {
    // The container is blamed and not the text node, because describePath starts from an element
    // and would give an empty path for text. This check also lets the loops of readDict and
    // readArray treat each child as an element.
    if (!doc_.isElement(child)) return fail(container, "unexpected text");
  }
  return true;
}

bool TreeReader::readDict(NodeId dict, int depth, Value& out) {
  if (!checkOnlyElements(dict)) return false;
  ValueMap map;
  for (NodeId key = doc_.node(dict).firstChild; key != XmlDocument::kNone;
       key = doc_.node(key).next) {
    if (doc_.name(key) != "key") {
      return fail(key, "expected <key>, found <" + std::string(doc_.name(key)) + ">");
    }
    // The element after a key is its value whatever its name. A second <key> in that place reaches
    // readScalar, which refuses it as an unknown element.
    const NodeId value = doc_.node(key).next;
    if (value == XmlDocument::kNone) {
      return fail(key, "key '" + std::string(doc_.text(key)) + "' has no value");
    }
    // The value is read straight into its slot in the map. When a key occurs twice, the later
    // value replaces the earlier one.
    if (!read(value, depth + 1, map[std::string(doc_.text(key))])) return false;
    // Each round uses up two siblings: this moves to the value, and the loop's own step moves on
    // to the next key.
    key = value;
  }
  out = Value(std::move(map));
  return true;
}

bool TreeReader::readArray(NodeId array, int depth, Value& out) {
  if (!checkOnlyElements(array)) return false;
  ValueVector items;
  for (NodeId item = doc_.node(array).firstChild; item != XmlDocument::kNone;
       item = doc_.node(item).next) {
    // The slot is made first and filled in place. The reference stays good during the call because
    // nested arrays fill vectors of their own.
    items.emplace_back();
    if (!read(item, depth + 1, items.back())) return false;
  }
  out = Value(std::move(items));
  return true;
}

bool TreeReader::readScalar(NodeId element, Value& out) {
  const std::string_view name = doc_.name(element);
  const std::string_view text = doc_.text(element);
  std::string what;
  // These keep their text as it stands, without the trimming that numbers get. Dates are not
  // checked and data is not decoded.
  if (name == "string" || name == "date" || name == "data") {
    out = Value(std::string(text));
  } else if (name == "integer") {
    int value = 0;
    if (!parseInteger(text, value, what)) return fail(element, what);
    out = Value(value);
  } else if (name == "real") {
    double value = 0;
    if (!parseReal(text, value, what)) return fail(element, what);
    out = Value(value);
  } else if (name == "true" || name == "false") {
    out = Value(name == "true");
  } else {
    return fail(element, "unknown element <" + std::string(name) + ">");
  }
  return true;
}

}  // namespace

bool PlistReader::parse(std::string_view data, const std::string& sourceName, Value& out,
                        std::string& error) {
  // Repeated here because callers may hand over text that did not come through a size-checked
  // file.
  if (data.size() > kMaxPlistBytes) {
    error = sourceName + ": property list larger than " + std::to_string(kMaxPlistBytes) + " bytes";
    return false;
  }
  // The reader never expands declared entities (only the five XML ones and
  // character references) and reads without recursion, so hostile input
  // cannot blow up memory or the stack here; our own walk below is
  // depth-capped.
  XmlDocument doc;
  size_t offset = 0;
  std::string description;
  if (!doc.parse(data, offset, description)) {
    error = sourceName + ": malformed XML at byte " + std::to_string(offset) + " (line " +
            std::to_string(lineOfOffset(data, static_cast<ptrdiff_t>(offset))) +
            "): " + description;
    return false;
  }
  const NodeId plist = doc.root();
  if (doc.name(plist) != "plist") {
    error =
        sourceName + ": root element is <" + std::string(doc.name(plist)) + ">, expected <plist>";
    return false;
  }
  const NodeId root = doc.node(plist).firstChild;
  const std::string_view rootName = doc.name(root);
  // The order of the tests matters: the sibling is asked for once the name has shown that there is
  // an element at all.
  if ((rootName != "dict" && rootName != "array") || doc.node(root).next != XmlDocument::kNone) {
    error = sourceName + ": expected one <dict> or <array> under <plist>";
    return false;
  }
  TreeReader reader(doc);
  // Reading into a local leaves `out` untouched when a fault turns up halfway.
  Value value;
  if (!reader.read(root, 1, value)) {
    error = sourceName + ": " + reader.fault.what + " at " + describePath(doc, reader.fault.node);
    return false;
  }
  out = std::move(value);
  return true;
}

}  // namespace engine
