/*
 * Builds a property-list tree from typed nodes and serialises it by recursion. Factories make the
 * nodes, set and push attach children to dictionaries and arrays, and document wraps the output of
 * write in the XML header and footer. Each node uses only the storage that matches its kind.
 */
#include "core/plist_writer.h"

#include <charconv>
#include <cmath>

namespace assetgen {

PlistValue PlistValue::string(std::string s) {
  PlistValue v(Kind::String);
  v.text_ = std::move(s);
  return v;
}

PlistValue PlistValue::integer(int64_t i) {
  PlistValue v(Kind::Integer);
  v.integer_ = i;
  return v;
}

PlistValue PlistValue::real(double d) {
  PlistValue v(Kind::Real);
  v.real_ = d;
  return v;
}

PlistValue PlistValue::boolean(bool b) {
  PlistValue v(Kind::Bool);
  v.bool_ = b;
  return v;
}

PlistValue& PlistValue::set(const std::string& key, PlistValue value) {
  // Keys are not checked for duplicates, so setting one twice writes it twice. The returned
  // reference points into a vector: a later set on the same dictionary may move its entries, so
  // fill a child before adding its sibling.
  entries_.emplace_back(key, std::move(value));
  return entries_.back().second;
}

PlistValue& PlistValue::push(PlistValue value) {
  items_.push_back(std::move(value));
  return items_.back();
}

std::string formatReal(double v) {
  // Infinities and NaN are written as zero.
  if (!std::isfinite(v)) return "0.0";
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  std::string s(buf, end);
  // to_chars gives 14.0 as "14", so the suffix marks it as a real. Exponent forms such as "1e+30"
  // are left as they are.
  if (s.find_first_of(".eE") == std::string::npos) s += ".0";
  return s;
}

std::string xmlEscape(const std::string& s) {
  std::string out;
  for (char c : s) {
    switch (c) {
      // Each input character is handled once and the output is not scanned again, so the
      // ampersands of the entities added here are not escaped in turn.
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

void PlistValue::write(std::string& out, int depth) const {
  const std::string indent(static_cast<size_t>(depth), '\t');
  switch (kind_) {
    case Kind::Dict:
      if (entries_.empty()) {
        out += indent + "<dict/>\n";
        break;
      }
      out += indent + "<dict>\n";
      for (const auto& [key, value] : entries_) {
        out += indent + "\t<key>" + xmlEscape(key) + "</key>\n";
        // A value sits at the same indent as its key, one tab deeper than the enclosing dict tag.
        value.write(out, depth + 1);
      }
      out += indent + "</dict>\n";
      break;
    case Kind::Array:
      if (items_.empty()) {
        out += indent + "<array/>\n";
        break;
      }
      out += indent + "<array>\n";
      for (const auto& item : items_) item.write(out, depth + 1);
      out += indent + "</array>\n";
      break;
    case Kind::String:
      out += indent + "<string>" + xmlEscape(text_) + "</string>\n";
      break;
    case Kind::Integer:
      out += indent + "<integer>" + std::to_string(integer_) + "</integer>\n";
      break;
    case Kind::Real:
      out += indent + "<real>" + formatReal(real_) + "</real>\n";
      break;
    case Kind::Bool:
      out += indent + (bool_ ? "<true/>\n" : "<false/>\n");
      break;
  }
}

std::string PlistValue::document() const {
  std::string out =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
      "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
      "<plist version=\"1.0\">\n";
  write(out, 0);
  out += "</plist>\n";
  return out;
}

}  // namespace assetgen
