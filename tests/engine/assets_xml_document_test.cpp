// The XML reader under the property lists and font files: what it keeps,
// what it decodes, and what it refuses.
#include <gtest/gtest.h>

#include <string>

#include "engine/assets/xml_document.h"

namespace engine {
namespace {

// The byte order mark, the XML declaration, the doctype and the comment leave no nodes behind.
// Only the four children of the root remain, in document order.
TEST(XmlDocumentTest, KeepsElementsAndTextAndDecodesReferences) {
  const std::string xml =
      "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
      "<!DOCTYPE plist PUBLIC \"-//x//DTD PLIST 1.0//EN\" \"http://x/y.dtd\">\r\n"
      "<plist version='1.0'>\r\n  <!-- a <comment> -->\r\n"
      "  <a>one &lt;&amp;&gt; &#65;&#x42; &unknown; two\r\nlines</a>\r\n"
      "  <b><![CDATA[<kept &amp; raw>]]></b><c/><d attr = \"v\" other='w'></d>\r\n"
      "</plist>";
  XmlDocument doc;
  size_t offset = 0;
  std::string error;
  ASSERT_TRUE(doc.parse(xml, offset, error)) << error << " at " << offset;
  const int32_t root = doc.root();
  EXPECT_EQ(doc.name(root), "plist");
  std::string names;
  for (int32_t n = doc.node(root).firstChild; n != XmlDocument::kNone; n = doc.node(n).next) {
    EXPECT_TRUE(doc.isElement(n)) << "whitespace-only text is dropped";
    names += std::string(doc.name(n)) + " ";
  }
  EXPECT_EQ(names, "a b c d ");
  const int32_t a = doc.node(root).firstChild;
  // The two numeric references, decimal 65 and hexadecimal 42, become A and B. An unknown
  // reference stays as written, and the carriage return and line feed become one line feed.
  EXPECT_EQ(doc.text(a), "one <&> AB &unknown; two\nlines");
  EXPECT_EQ(doc.text(doc.node(a).next), "<kept &amp; raw>");
  // Two steps along the siblings from a lead to c, which is closed in its own tag and so has empty
  // text.
  EXPECT_EQ(doc.text(doc.node(doc.node(a).next).next), "");
}

TEST(XmlDocumentTest, RefusesMalformedInputAndSaysWhere) {
  struct Case {
    const char* what;
    std::string xml;
    size_t offset;
  };
  // Offsets are bytes from the start. An unclosed element is reported at the end of the input, 10,
  // a wrong end tag where it begins, 6, and an unterminated comment at its opening, 3.
  const Case cases[] = {
      {"empty", "", 0},
      {"only a comment", "<!-- x -->", 10},
      {"unclosed", "<a><b></b>", 10},
      {"mismatched end", "<a><b></a>", 6},
      {"stray end", "</a>", 0},
      {"second root", "<a/><b/>", 4},
      {"text outside", "<a/>x", 4},
      {"bad tag name", "<a><1/></a>", 3},
      {"attribute without value", "<a b></a>", 4},
      {"unquoted attribute", "<a b=c></a>", 5},
      {"unterminated comment", "<a><!-- x</a>", 3},
      {"unterminated CDATA", "<a><![CDATA[x</a>", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    XmlDocument doc;
    // 99 is no row's answer, so the rows expecting 0 prove that parse wrote the offset.
    size_t offset = 99;
    std::string error;
    EXPECT_FALSE(doc.parse(c.xml, offset, error));
    EXPECT_EQ(offset, c.offset) << error;
    EXPECT_FALSE(error.empty());
    // A refused document leaves no partial tree to walk.
    EXPECT_EQ(doc.root(), XmlDocument::kNone);
  }
}

TEST(XmlDocumentTest, ReadsAndFreesDeepNestingWithoutRecursion) {
  // Far deeper than any stack would take one frame per level.
  constexpr int kDepth = 200000;
  std::string xml;
  for (int i = 0; i < kDepth; ++i) xml += "<a>";
  for (int i = 0; i < kDepth; ++i) xml += "</a>";
  // Leaving the test destroys this document, so freeing the deep tree is exercised too.
  XmlDocument doc;
  size_t offset = 0;
  std::string error;
  ASSERT_TRUE(doc.parse(xml, offset, error)) << error;
  int depth = 0;
  for (int32_t n = doc.root(); n != XmlDocument::kNone; n = doc.node(n).firstChild) ++depth;
  EXPECT_EQ(depth, kDepth);
}

}  // namespace
}  // namespace engine
