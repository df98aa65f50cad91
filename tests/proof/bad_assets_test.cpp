// The game's own assets damaged in a copy of the generated folder: each
// fault stops the game, or is skipped, with a message naming the file and
// what is wrong with it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "proof/proof_fixture.h"

namespace {

namespace fs = std::filesystem;

// Reads the whole file through its stream buffer. A file that cannot be opened gives an empty
// string, so the searches made in the result then fail.
std::string readText(const fs::path& path) {
  std::stringstream text;
  text << std::ifstream(path).rdbuf();
  return text.str();
}

TEST(BadAssets, TheGameNamesTheFileAndTheFault) {
  struct Case {
    const char* what;
    // Works on the copy alone, so the folder under TELLARUNE_ASSET_DIR stays as generated.
    std::function<void(const fs::path& art)> damage;  // the iphone folder of the copy
    const char* backend;
    bool stops;                        // the game cannot go on
    // Each must occur somewhere in stderr, in whatever order.
    std::vector<std::string> message;  // fragments of what stderr says
  };
  const Case cases[] = {
      {"a sprite sheet without the runner's first frame",
       [](const fs::path& art) {
         std::string sheet = readText(art / "sprite_sheet.plist");
         const size_t at = sheet.find("<key>NormalCorre1.png</key>");
         ASSERT_NE(at, std::string::npos);
         // 27 is the length of the whole key element: 5 for the opening tag, 16 for the name and 6
         // for the closing tag. The new text is as long, so only the digit changes and the plist
         // stays well formed.
         sheet.replace(at, 27, "<key>NormalCorreX.png</key>");
         std::ofstream(art / "sprite_sheet.plist") << sheet;
       },
       "--headless",
       true,
       {"\"NormalCorre1.png\", the runner's first picture", "sprite_sheet.plist lacks it"}},
      {"a sound missing at preload",
       [](const fs::path& art) { fs::remove(art / "Sounds" / "jump.wav"); },
       "--offscreen",
       false,
       {"sound Sounds/jump.wav: not found; skipped"}},
      {"a balance file that is a directory",
       [](const fs::path& art) {
         // The name has to be free before a directory can take it.
         fs::remove(art / "balance.plist");
         fs::create_directory(art / "balance.plist");
       },
       "--headless",
       true,
       {"balance file \"balance.plist\" is not a file:", "balance.plist is a directory"}},
  };
  proof::TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path assets = fs::path(dir.path()) / "assets";
    // Every case starts from a new copy, or the damage of the case before would still be there and
    // could stop the game first.
    fs::remove_all(assets);
    // The recursive copy makes the iphone folder itself but not its parent.
    fs::create_directories(assets);
    fs::copy(fs::path(TELLARUNE_ASSET_DIR) / "iphone", assets / "iphone",
             fs::copy_options::recursive);
    c.damage(assets / "iphone");
    const std::string err = dir.file("stderr.txt");
    proof::HostProcess host({c.backend, "--window", "480x320", "--scene", "game", "--frames", "400",
                             "--assets", assets.string(), "--data-dir", dir.file("store")},
                            err);
    // Reading to the end of stdout comes before the wait: a child blocked on a full pipe would
    // never exit.
    host.readAll();
    const int code = host.wait();
    if (c.stops) {
      EXPECT_NE(code, 0);
    } else {
      EXPECT_EQ(code, 0);
    }
    // HostProcess empties the file at each start, so this is the stderr of the current case only.
    const std::string text = readText(err);
    for (const std::string& fragment : c.message) {
      EXPECT_NE(text.find(fragment), std::string::npos) << text;
    }
  }
}

}  // namespace
