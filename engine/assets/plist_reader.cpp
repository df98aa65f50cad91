#include "engine/assets/plist_reader.h"

#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>
#include <pugixml.hpp>
#include <vector>

namespace engine {

namespace {

// A fault found while turning the XML tree into Values: what went wrong and
// the element where it did.
struct Fault {
  std::string what;
  pugi::xml_node node;
};

std::string_view trim(std::string_view s) {
  const char* ws = " \t\r\n";
  const size_t first = s.find_first_not_of(ws);
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(ws) - first + 1);
}

// Where a node sits, as a path of dict keys and array indices under the
// root, for example /plist/dict/frames/hero.png/rotated. Only built for an
// error message.
std::string describePath(pugi::xml_node node) {
  std::vector<std::string> parts;
  for (pugi::xml_node n = node; n && n.type() == pugi::node_element; n = n.parent()) {
    const pugi::xml_node parent = n.parent();
    const std::string_view parentName = parent.name();
    if (parentName == "dict" && std::strcmp(n.name(), "key") != 0) {
      pugi::xml_node key = n.previous_sibling();
      while (key && key.type() != pugi::node_element) key = key.previous_sibling();
      parts.push_back(key && std::strcmp(key.name(), "key") == 0 ? key.text().get()
                                                                 : std::string(n.name()));
    } else if (parentName == "array") {
      size_t index = 0;
      for (pugi::xml_node s = n.previous_sibling(); s; s = s.previous_sibling()) {
        ++index;
      }
      parts.push_back(std::to_string(index));
    } else {
      parts.push_back(n.name());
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
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  int64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec == std::errc::invalid_argument || end != text.data() + text.size()) {
    what = "not an integer: '" + std::string(text) + "'";
    return false;
  }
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
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) {
    what = "not a real: '" + std::string(text) + "'";
    return false;
  }
  return true;
}

class TreeReader {
 public:
  bool read(pugi::xml_node element, int depth, Value& out);
  Fault fault;

 private:
  bool fail(pugi::xml_node node, std::string what) {
    fault = {std::move(what), node};
    return false;
  }
  bool readDict(pugi::xml_node dict, int depth, Value& out);
  bool readArray(pugi::xml_node array, int depth, Value& out);
  bool readScalar(pugi::xml_node element, Value& out);
  // Text between elements of a dict or array is a fault; whitespace is
  // already dropped by the parser.
  bool checkOnlyElements(pugi::xml_node container);
};

bool TreeReader::read(pugi::xml_node element, int depth, Value& out) {
  if (depth > PlistReader::kMaxPlistDepth) {
    return fail(element, "nesting deeper than " + std::to_string(PlistReader::kMaxPlistDepth));
  }
  const std::string_view name = element.name();
  if (name == "dict") return readDict(element, depth, out);
  if (name == "array") return readArray(element, depth, out);
  return readScalar(element, out);
}

bool TreeReader::checkOnlyElements(pugi::xml_node container) {
  for (pugi::xml_node child : container.children()) {
    if (child.type() != pugi::node_element) return fail(container, "unexpected text");
  }
  return true;
}

bool TreeReader::readDict(pugi::xml_node dict, int depth, Value& out) {
  if (!checkOnlyElements(dict)) return false;
  ValueMap map;
  for (pugi::xml_node key = dict.first_child(); key; key = key.next_sibling()) {
    if (std::strcmp(key.name(), "key") != 0) {
      return fail(key, std::string("expected <key>, found <") + key.name() + ">");
    }
    const pugi::xml_node value = key.next_sibling();
    if (!value) return fail(key, std::string("key '") + key.text().get() + "' has no value");
    if (!read(value, depth + 1, map[key.text().get()])) return false;
    key = value;
  }
  out = Value(std::move(map));
  return true;
}

bool TreeReader::readArray(pugi::xml_node array, int depth, Value& out) {
  if (!checkOnlyElements(array)) return false;
  ValueVector items;
  for (pugi::xml_node item : array.children()) {
    items.emplace_back();
    if (!read(item, depth + 1, items.back())) return false;
  }
  out = Value(std::move(items));
  return true;
}

bool TreeReader::readScalar(pugi::xml_node element, Value& out) {
  const std::string_view name = element.name();
  const char* text = element.text().get();
  std::string what;
  if (name == "string" || name == "date" || name == "data") {
    out = Value(text);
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
  if (data.size() > kMaxPlistBytes) {
    error = sourceName + ": property list larger than " + std::to_string(kMaxPlistBytes) + " bytes";
    return false;
  }
  // pugixml never expands DTD entities (only the five XML ones and character
  // references) and parses without recursion, so hostile input cannot blow
  // up memory or the stack here; our own walk below is depth-capped.
  pugi::xml_document doc;
  const pugi::xml_parse_result result =
      doc.load_buffer(data.data(), data.size(), pugi::parse_default, pugi::encoding_auto);
  if (!result) {
    error = sourceName + ": malformed XML at byte " + std::to_string(result.offset) + " (line " +
            std::to_string(lineOfOffset(data, result.offset)) + "): " + result.description();
    return false;
  }
  const pugi::xml_node plist = doc.document_element();
  if (std::strcmp(plist.name(), "plist") != 0) {
    error = sourceName + ": root element is <" + plist.name() + ">, expected <plist>";
    return false;
  }
  const pugi::xml_node root = plist.first_child();
  const std::string_view rootName = root.name();
  if (!root || (rootName != "dict" && rootName != "array") || root.next_sibling()) {
    error = sourceName + ": expected one <dict> or <array> under <plist>";
    return false;
  }
  TreeReader reader;
  Value value;
  if (!reader.read(root, 1, value)) {
    error = sourceName + ": " + reader.fault.what + " at " + describePath(reader.fault.node);
    return false;
  }
  out = std::move(value);
  return true;
}

}  // namespace engine
