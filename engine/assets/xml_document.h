#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A small XML reader for the property lists and font files the game ships:
// elements and their text, nothing else kept. Attributes are checked for
// form and dropped; comments, processing instructions and the document type
// declaration (with its internal subset) are skipped; CDATA sections are
// text. Whitespace-only text is dropped. The five XML entities and character
// references are decoded; any other entity reference stays as written, so
// nothing declared in the file is ever expanded.
//
// Parsing never recurses and the nodes live in one flat array linked by
// index, so neither reading nor freeing a deeply nested file touches the
// stack beyond a constant amount.
class XmlDocument {
 public:
  static constexpr int32_t kNone = -1;

  enum class NodeType : uint8_t { ELEMENT, TEXT };

  struct Node {
    NodeType type = NodeType::ELEMENT;
    std::string value;  // the element's name, or the text
    int32_t parent = kNone;
    int32_t firstChild = kNone;
    int32_t lastChild = kNone;
    int32_t previous = kNone;  // sibling
    int32_t next = kNone;      // sibling
  };

  // Replaces the document with the one in `data`. On malformed input returns
  // false and sets `errorOffset` (a byte offset into `data`) and `error` (what
  // was wrong there); the document is then empty.
  bool parse(std::string_view data, size_t& errorOffset, std::string& error);

  // The document's single root element, or kNone.
  int32_t root() const { return nodes_.empty() ? kNone : 0; }
  const Node& node(int32_t index) const { return nodes_[static_cast<size_t>(index)]; }
  bool isElement(int32_t index) const {
    return index != kNone && node(index).type == NodeType::ELEMENT;
  }
  // An element's name ("" for text and for kNone).
  std::string_view name(int32_t index) const;
  // The first text child of an element ("" when it has none).
  std::string_view text(int32_t index) const;

 private:
  std::vector<Node> nodes_;  // the root element first, then in document order
};

}  // namespace engine
