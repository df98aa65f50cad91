/*
 * Checks how file names become paths, how files are read and which relative names are accepted.
 * The tests share one FileUtils instance whose search settings persist between calls, so the
 * fixture resets it around each test. Lookups report failure with an empty path, while reading
 * returns false and fills in an error.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/assets/file_utils.h"

namespace engine {
namespace {

const std::string kSearch = std::string(TELLARUNE_TEST_FIXTURES) + "/assets/search/";

class FileUtilsTest : public ::testing::Test {
 protected:
  void SetUp() override { FileUtils::getInstance()->reset(); }
  void TearDown() override { FileUtils::getInstance()->reset(); }
};

TEST_F(FileUtilsTest, SearchesResolutionFolderThenPathThenNextPath) {
  FileUtils* files = FileUtils::getInstance();
  // One path lacks the final slash and the other has it; both must join correctly with a file
  // name.
  files->setSearchPaths({kSearch + "root", kSearch + "other/"});
  files->setSearchResolutionsOrder({"hd"});
  const struct {
    const char* name;
    std::string expected;
  } cases[] = {
      {"both.txt", kSearch + "root/hd/both.txt"},
      {"root_only.txt", kSearch + "root/root_only.txt"},
      {"other_only.txt", kSearch + "other/other_only.txt"},
      {"hd", ""},  // a folder is not a file
      {"missing.txt", ""},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(files->fullPathForFilename(c.name), c.expected);
    EXPECT_EQ(files->isFileExist(c.name), !c.expected.empty());
  }

  // A cached answer must not survive a change of order.
  files->setSearchResolutionsOrder({});
  // With no resolution folder left, the same name must now stop at root itself.
  EXPECT_EQ(files->fullPathForFilename("both.txt"), kSearch + "root/both.txt");
  files->setSearchPaths({kSearch + "other"});
  EXPECT_EQ(files->fullPathForFilename("both.txt"), kSearch + "other/both.txt");
}

TEST_F(FileUtilsTest, AbsoluteNamesAndReading) {
  FileUtils* files = FileUtils::getInstance();
  files->setSearchPaths({kSearch + "other"});
  const std::string absolute = kSearch + "root/root_only.txt";
  // Only other is on the search path, so this file is found because an absolute name skips the
  // search.
  EXPECT_EQ(files->fullPathForFilename(absolute), absolute);
  EXPECT_EQ(files->fullPathForFilename(kSearch + "root/nope.txt"), "");

  std::string text, error;
  ASSERT_TRUE(files->readFile("other_only.txt", text, &error)) << error;
  EXPECT_EQ(text, "other\n");
  EXPECT_FALSE(files->readFile("nope.txt", text, &error));
  EXPECT_NE(error.find("nope.txt"), std::string::npos) << error;
}

TEST_F(FileUtilsTest, PathHelpers) {
  EXPECT_EQ(FileUtils::directoryOf("a/b/c.png"), "a/b/");
  EXPECT_EQ(FileUtils::directoryOf("/c.png"), "/");
  // With no folder the result is empty rather than "./", so directory plus name still gives the
  // original name.
  EXPECT_EQ(FileUtils::directoryOf("c.png"), "");

  const struct {
    const char* name;
    bool safe;
  } names[] = {
      {"sheet.png", true},  {"Sounds/jump.wav", true}, {"..png", true},
      {"", false},          {"/etc/passwd", false},    {"../sheet.png", false},
      {"a/../../b", false}, {"a//b", false},           {"./a", false},
      {"a/", false},        {"a\\..\\b", false},
  };
  for (const auto& n : names) {
    EXPECT_EQ(FileUtils::isSafeRelativeName(n.name), n.safe) << n.name;
  }
}

}  // namespace
}  // namespace engine
