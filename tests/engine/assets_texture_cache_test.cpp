// The texture cache across scene changes: a picture only the scene that left
// showed is dropped once it has gone, and every picture something still holds
// stays loaded as the same texture.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assets/file_utils.h"
#include "engine/assets/sprite_frame_cache.h"
#include "engine/assets/texture2d.h"
#include "engine/assets/texture_cache.h"
#include "engine/runtime/transition_fade.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "headless_fixture.h"

namespace engine {
namespace {

const std::string kFixtures = std::string(TELLARUNE_TEST_FIXTURES) + "/assets/";

class TextureCacheTest : public testing::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    FileUtils::getInstance()->setSearchPaths({kFixtures});
  }

  Director* director() { return Director::getInstance(); }
  TextureCache* cache() { return director()->getTextureCache(); }
  bool cached(const std::string& name) { return cache()->getTextureForKey(name) != nullptr; }

  // A scene showing one sprite of each picture.
  static Ptr<Scene> sceneShowing(const std::vector<std::string>& pictures) {
    Ptr<Scene> scene = Scene::create();
    for (const std::string& picture : pictures) scene->addChild(Sprite::create(picture));
    return scene;
  }
};

TEST_F(TextureCacheTest, ReplacingASceneDropsThePicturesOnlyItShowed) {
  director()->runWithScene(sceneShowing({"sheet.png", "font.png"}));
  step();
  const Texture2D* font = cache()->getTextureForKey("font.png");
  ASSERT_NE(font, nullptr);
  ASSERT_TRUE(cached("sheet.png"));

  director()->replaceScene(sceneShowing({"font.png"}));
  step();
  EXPECT_FALSE(cached("sheet.png"));
  EXPECT_EQ(cache()->getTextureForKey("font.png"), font);  // kept, not reloaded

  // A dropped picture asked for again is loaded again.
  Texture2D* sheet = cache()->addImage("sheet.png");
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->getContentSize(), Size(16, 8));
}

TEST_F(TextureCacheTest, AFadeDropsTheOldScenesPicturesOnlyWhenItEnds) {
  director()->runWithScene(sceneShowing({"sheet.png"}));
  director()->replaceScene(TransitionFade::create(0.2f, sceneShowing({"font.png"})));
  step(1, 0.05);  // the fade starts; the old scene runs beneath it
  step(2, 0.05);
  EXPECT_TRUE(director()->isInTransition());
  EXPECT_TRUE(cached("sheet.png"));

  step(2, 0.05);  // the fade ends
  EXPECT_FALSE(director()->isInTransition());
  EXPECT_FALSE(cached("sheet.png"));
  EXPECT_TRUE(cached("font.png"));
}

TEST_F(TextureCacheTest, PicturesOfCachedSpriteFramesStayAfterTheirSceneLeaves) {
  std::string error;
  ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("sheet.plist", &error))
      << error;
  director()->runWithScene(sceneShowing({"sheet.png"}));
  director()->replaceScene(Scene::create());
  step();
  EXPECT_TRUE(cached("sheet.png"));  // the frames hold it
}

}  // namespace
}  // namespace engine
