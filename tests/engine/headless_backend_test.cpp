// The headless backend: image sizes from real files, the recorded frame, and
// its audio being the game's.

#include "engine/backend/headless/headless_backend.h"

#include "engine/assets/texture2d.h"
#include "engine/assets/texture_cache.h"
#include "engine/backend/headless/headless_audio.h"
#include "engine/scene/layer_color.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "engine/services/audio.h"
#include "headless_fixture.h"

namespace engine {
namespace {

// Checks the headless backend against image files and a running Director. Images are loaded
// directly and through the texture cache, a small scene is stepped once to read its quads, draw
// calls and view, and an effect played through the global Audio is looked up in the backend's own.
// The tests share the fixture's backend_ and its two sizes, on which the expected view depends.
const std::string kFixtures = TELLARUNE_TEST_FIXTURES "/runtime/";

class HeadlessBackendTest : public testing::HeadlessTest {
 protected:
  HeadlessBackendTest() : HeadlessTest(Size(2048, 1536), Size(2732, 1536)) {}
};

TEST_F(HeadlessBackendTest, ImageSizesComeFromThePngHeader) {
  struct Case {
    std::string file;
    bool ok;
    int width, height;
  };
  for (const Case& c :
       {Case{"dot.png", true, 8, 8}, Case{"bar_24x6.png", true, 24, 6},
        Case{"../runtime_director_test.cpp", false, 0, 0}, Case{"missing.png", false, 0, 0}}) {
    uint32_t id = 0;
    int w = 0, h = 0;
    EXPECT_EQ(backend_.loadTexture(kFixtures + c.file, id, w, h), c.ok) << c.file;
    // A failed load is judged by its result alone; the id and sizes are not checked.
    if (!c.ok) continue;
    EXPECT_EQ(w, c.width);
    EXPECT_EQ(h, c.height);
    EXPECT_NE(id, 0u);
  }
  Texture2D* texture =
      Director::getInstance()->getTextureCache()->addImage(kFixtures + "bar_24x6.png");
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->getContentSize(), Size(24, 6));
}

TEST_F(HeadlessBackendTest, RenderRecordsQuadsDrawCallsAndTheView) {
  Ptr<Scene> scene = Scene::create();
  scene->addChild(LayerColor::create(Color4B(0, 0, 0, 255)));
  for (int i = 0; i < 3; ++i) scene->addChild(Sprite::create(kFixtures + "dot.png"));
  scene->addChild(Sprite::create(kFixtures + "bar_24x6.png"));
  Director::getInstance()->runWithScene(scene);
  step();
  // One quad for the colour layer and one for each of four sprites. The dots share a texture and
  // are added in a row, so they take one draw call together.
  EXPECT_EQ(backend_.lastQuadCount(), 5u);
  EXPECT_EQ(backend_.lastDrawCalls(), 3u);  // colour, dot x3, bar
  const Backend::View& view = backend_.lastView();
  EXPECT_EQ(view.designSize, Size(2732, 1536));
  EXPECT_EQ(view.visibleSize, Size(2048, 1536));
  // The design is wider than the visible part, and the excess is split between both sides: (2732 -
  // 2048) / 2 = 342.
  EXPECT_FLOAT_EQ(view.visibleOriginX, 342);
  EXPECT_FLOAT_EQ(view.scaleX, 1);
  EXPECT_EQ(Director::getInstance()->getWinSize(), Size(2732, 1536));
}

TEST_F(HeadlessBackendTest, InstalledAudioIsTheGamesAudio) {
  // Compares addresses, so a second audio object in the same state would not pass.
  EXPECT_EQ(Audio::getInstance(), &backend_.getHeadlessAudio());
  Audio::getInstance()->playEffect("Sounds/sfx_button.wav");
  EXPECT_EQ(backend_.getHeadlessAudio().countPlays("Sounds/sfx_button.wav"), 1);
}

}  // namespace
}  // namespace engine
