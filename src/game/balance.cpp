/*
 * Turns the parsed balance list into checked Level values, all or nothing: one bad level makes the
 * result an empty list. Control runs from read, which resolves and parses the file, to fromValues,
 * which gives each level its own LevelReader. The reader's getters return plain values, not
 * errors; the first fault stays in the reader and turns later lookups into no-ops that yield null
 * or 0. The reads of a level can therefore follow one another unchecked, but its fields mean
 * nothing until failed() has been tested at the end.
 */
#include "game/balance.h"

#include <cmath>
#include <cstddef>
#include <limits>

#include "engine/assets/file_utils.h"
#include "engine/core/assert.h"

namespace {

// Reads one level and remembers the first fault: where it was and what.
class LevelReader {
 public:
  // The message doubles as the failure flag, so a recorded fault must never be an empty string.
  bool failed() const { return !fault_.empty(); }
  const std::string& fault() const { return fault_; }

  // The dictionary at `path` inside `parent`; null (and a fault) otherwise.
  const engine::ValueMap* dict(const engine::ValueMap& parent, const std::string& parentPath,
                               const char* key) {
    const engine::Value* value = find(parent, parentPath, key);
    if (value == nullptr) return nullptr;
    if (value->getType() != engine::Value::Type::MAP) {
      fail(parentPath, key, "is not a dictionary");
      return nullptr;
    }
    // Points into the parsed tree without copying, so the tree must outlive its use.
    return &value->asValueMap();
  }

  float real(const engine::ValueMap& parent, const std::string& parentPath, const char* key) {
    double number = 0.0;
    if (!numberAt(parent, parentPath, key, number)) return 0.0f;
    // Tested before the cast, because converting a double beyond float's range is undefined: 1e39
    // is a finite double but exceeds float's maximum of about 3.4e38.
    if (std::fabs(number) > std::numeric_limits<float>::max()) {
      fail(parentPath, key, "is out of range");
      return 0.0f;
    }
    return static_cast<float>(number);
  }

  // A real that must be above 0 (a top speed of 0 or less never moves the
  // runner, and the world scrolls by the runner's speed).
  float positiveReal(const engine::ValueMap& parent, const std::string& parentPath,
                     const char* key) {
    const float number = real(parent, parentPath, key);
    // The test sees the narrowed float, so a tiny positive such as 1e-50, which becomes 0, is
    // refused too.
    if (!failed() && !(number > 0.0f)) fail(parentPath, key, "is not above 0");
    return number;
  }

  int32_t integer(const engine::ValueMap& parent, const std::string& parentPath, const char* key) {
    double number = 0.0;
    if (!numberAt(parent, parentPath, key, number)) return 0;
    if (number < static_cast<double>(std::numeric_limits<int32_t>::min()) ||
        number > static_cast<double>(std::numeric_limits<int32_t>::max())) {
      fail(parentPath, key, "is out of range");
      return 0;
    }
    // A real is accepted here and cut toward zero: 2.9 becomes 2 and -0.5 becomes 0.
    return static_cast<int32_t>(number);
  }

  // A group of counts: keys prefix + first, prefix + first + 1, ...
  template <size_t N>
  void counts(const engine::ValueMap& parent, const std::string& parentPath, const char* prefix,
              int first, int32_t (&out)[N]) {
    int64_t sum = 0;
    for (size_t i = 0; i < N && !failed(); ++i) {
      // The key number starts at first while the array index starts at 0: with prefix "Widths",
      // first 2 and N 3, Widths2 to Widths4 fill out[0] to out[2].
      const std::string key = prefix + std::to_string(first + static_cast<int>(i));
      out[i] = integer(parent, parentPath, key.c_str());
      if (failed()) return;
      if (out[i] < 0) return fail(parentPath, key.c_str(), "is a count below 0");
      if (out[i] > Balance::kMaxCount) {
        return fail(parentPath, key.c_str(),
                    "is a count above " + std::to_string(Balance::kMaxCount));
      }
      sum += out[i];
    }
    if (!failed() && sum == 0) {
      // Set directly because the fault belongs to a range of keys, which fail() cannot express,
      // for example "Terrain/Widths/Widths2..Widths4".
      fault_ = "the counts " + parentPath + "/" + prefix + std::to_string(first) + ".." + prefix +
               std::to_string(first + static_cast<int>(N) - 1) +
               " sum to 0 (at least one must be above 0)";
    }
  }

 private:
  const engine::Value* find(const engine::ValueMap& parent, const std::string& parentPath,
                            const char* key) {
    // After a fault every lookup gives null, so dict() also returns null and the caller skips that
    // whole section.
    if (failed()) return nullptr;
    auto it = parent.find(key);
    if (it == parent.end()) {
      fail(parentPath, key, "is missing");
      return nullptr;
    }
    return &it->second;
  }

  bool numberAt(const engine::ValueMap& parent, const std::string& parentPath, const char* key,
                double& out) {
    const engine::Value* value = find(parent, parentPath, key);
    if (value == nullptr) return false;
    if (!value->isNumber()) {
      fail(parentPath, key, "is not a number (integer or real)");
      return false;
    }
    out = value->asDouble();
    // Must come before the callers' range checks: comparisons with NaN are false, so NaN would
    // pass them and reach the casts.
    if (!std::isfinite(out)) {
      fail(parentPath, key, "is not a finite number");
      return false;
    }
    return true;
  }

  void fail(const std::string& parentPath, const char* key, const std::string& what) {
    // Keeps the first fault, since later ones may only follow from it.
    if (failed()) return;
    const std::string path = parentPath.empty() ? key : parentPath + "/" + key;
    fault_ = "key \"" + path + "\" " + what;
  }

  std::string fault_;
};

}  // namespace

std::vector<Balance::Level> Balance::read(const std::string& filename) {
  engine::FileUtils* files = engine::FileUtils::getInstance();
  const std::string path = files->fullPathForFilename(filename);
  if (path.empty()) {
    const std::string why = files->notFound(filename);
    ENGINE_FATAL(why == "not found" ? "balance file \"" + filename +
                                          "\" was not found along the asset search paths"
                                    : "balance file \"" + filename + "\" " + why);
    return {};
  }
  std::string error;
  const engine::ValueVector root = files->getValueVectorFromFile(path, &error);
  // Only the error text signals a failed parse; an empty array without one goes on to fromValues,
  // which refuses it.
  if (!error.empty()) {
    ENGINE_FATAL("balance file \"" + path + "\" cannot be read: " + error);
    return {};
  }
  return fromValues(root, path);
}

std::vector<Balance::Level> Balance::fromValues(const engine::ValueVector& root,
                                                const std::string& source) {
  if (root.empty()) {
    ENGINE_FATAL("balance file \"" + source + "\": its root array holds no level");
    return {};
  }
  std::vector<Level> levels;
  levels.reserve(root.size());
  for (size_t k = 0; k < root.size(); ++k) {
    const std::string where = "balance file \"" + source + "\", level " + std::to_string(k) +
                              " (of " + std::to_string(root.size()) + ", counted from 0): ";
    if (root[k].getType() != engine::Value::Type::MAP) {
      ENGINE_FATAL(where + "the level is not a dictionary");
      return {};
    }
    const engine::ValueMap& map = root[k].asValueMap();
    LevelReader in;
    Level level;

    if (const engine::ValueMap* player = in.dict(map, "", "Player")) {
      level.speed = in.positiveReal(*player, "Player", "Speed");
      level.enemyDeathAnimation = in.real(*player, "Player", "EnemyDeathAnimation");
    }
    if (const engine::ValueMap* enemies = in.dict(map, "", "Enemies")) {
      level.enemyInterval = in.real(*enemies, "Enemies", "EnemyInterval");
      in.counts(*enemies, "Enemies", "EnemyType", 1, level.enemyTypes);
    }
    if (const engine::ValueMap* powerUps = in.dict(map, "", "PowerUps")) {
      level.powerUpInterval = in.real(*powerUps, "PowerUps", "PowerUpInterval");
      in.counts(*powerUps, "PowerUps", "PowerUpType", 1, level.powerUpTypes);
    }
    if (const engine::ValueMap* terrain = in.dict(map, "", "Terrain")) {
      if (const engine::ValueMap* d = in.dict(*terrain, "Terrain", "Patterns")) {
        // The path argument only serves messages; the lookup uses the dictionary, so both must be
        // changed together.
        in.counts(*d, "Terrain/Patterns", "Patterns", 1, level.patterns);
      }
      if (const engine::ValueMap* d = in.dict(*terrain, "Terrain", "Widths")) {
        in.counts(*d, "Terrain/Widths", "Widths", 2, level.widths);
      }
      if (const engine::ValueMap* d = in.dict(*terrain, "Terrain", "Heights")) {
        in.counts(*d, "Terrain/Heights", "Heights", 0, level.heights);
      }
      if (const engine::ValueMap* d = in.dict(*terrain, "Terrain", "Coins")) {
        in.counts(*d, "Terrain/Coins", "Coins", 0, level.coins);
      }
    }
    // Read from the level's own dictionary, hence the empty parent path. The key is required even
    // in the first level, and neither its sign nor its order across levels is checked.
    level.pointsTrigger = in.integer(map, "", "PointsTrigger");

    // The one check for all the reads above; it must stay ahead of push_back, or a half-filled
    // level would enter the list.
    if (in.failed()) {
      ENGINE_FATAL(where + in.fault());
      return {};
    }
    levels.push_back(level);
  }
  return levels;
}
