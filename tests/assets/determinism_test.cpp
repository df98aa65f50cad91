// The generator writes the same bytes on every run, so a build is
// reproducible and a changed asset always means a changed generator.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "asset_files.h"

namespace assets::testing {
namespace {

namespace fs = std::filesystem;

// Relative path -> contents, for every file under dir.
std::map<std::string, std::vector<uint8_t>> snapshot(const fs::path& dir) {
  std::map<std::string, std::vector<uint8_t>> files;
  for (const auto& entry : fs::recursive_directory_iterator(dir))
    if (entry.is_regular_file())
      files[fs::relative(entry.path(), dir).string()] = readBytes(entry.path());
  return files;
}

fs::path generate(const fs::path& root, const std::string& name) {
  const fs::path out = root / name;
  const std::string command = std::string("'") + TELLARUNE_ASSETGEN + "' --out '" + out.string() +
                              "' --font '" + TELLARUNE_FONT_FILE + "'";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  return out;
}

TEST(AssetGenerator, TwoRunsWriteIdenticalFolders) {
  std::string pattern = (fs::temp_directory_path() / "tellarune_assetgen_XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const fs::path root = pattern;
  const auto first = snapshot(generate(root, "first"));
  const auto second = snapshot(generate(root, "second"));
  fs::remove_all(root);

  ASSERT_FALSE(first.empty());
  for (const char* folder : {"iphone", "ipad", "ipadhd"})
    EXPECT_TRUE(first.count(std::string(folder) + "/sprite_sheet.png")) << folder;
  ASSERT_EQ(first.size(), second.size());
  for (const auto& [name, bytes] : first) {
    ASSERT_TRUE(second.count(name)) << name;
    EXPECT_TRUE(bytes == second.at(name)) << name << " differs between runs";
  }
  // And the build's own folders are what this generator writes.
  const auto built = snapshot(TELLARUNE_ASSET_DIR);
  for (const auto& [name, bytes] : first)
    if (built.count(name)) {
      EXPECT_TRUE(bytes == built.at(name)) << name << " is stale";
    }
}

}  // namespace
}  // namespace assets::testing
