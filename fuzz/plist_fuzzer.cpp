// The property-list reader on any bytes: an array root like the balance
// file, or a dict root like sprite sheets and particle files. A refused file
// gets a message naming it; an accepted one has every value converted the
// way the readers convert them (numbers, strings, nested containers).

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/assets/plist_reader.h"
#include "engine/core/value.h"
#include "fuzz_support.h"

namespace {

using engine::Value;

void convertAll(const Value& value, int depth) {
  if (depth > engine::PlistReader::kMaxPlistDepth) fuzz::fail("nesting above the cap was accepted");
  volatile bool b = value.asBool();
  volatile int i = value.asInt();
  volatile float f = value.asFloat();
  volatile double d = value.asDouble();
  const std::string s = value.asString();
  (void)b, (void)i, (void)f, (void)d;
  if (value.getType() == Value::Type::MAP) {
    for (const auto& [key, item] : value.asValueMap()) convertAll(item, depth + 1);
  } else if (value.getType() == Value::Type::VECTOR) {
    for (const Value& item : value.asValueVector()) convertAll(item, depth + 1);
  } else if (!value.asValueMap().empty() || !value.asValueVector().empty()) {
    fuzz::fail("a scalar reads as a non-empty container");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  Value root;
  std::string error;
  if (!engine::PlistReader::parse(text, "fuzz.plist", root, error)) {
    if (error.rfind("fuzz.plist: ", 0) != 0)
      fuzz::fail("a refusal without the file's name: " + error);
    if (!root.isNull()) fuzz::fail("a refused file filled the output");
    return 0;
  }
  const Value::Type type = root.getType();
  if (type != Value::Type::MAP && type != Value::Type::VECTOR)
    fuzz::fail("a root that is no container");
  convertAll(root, 1);
  return 0;
}
