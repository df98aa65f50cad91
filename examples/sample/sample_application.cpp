/*
 * Sets up the sample at launch and follows the host into the background and back. Launch runs in a
 * fixed order: a view, then the design size and asset folder picked by the frame's height, then
 * the sound volumes, and last a title card that replaces itself with the sample layer's scene. The
 * two background handlers pause and resume animation and sound through the shared director and
 * audio objects.
 */
#include "sample_application.h"

#include "engine/actions/actions.h"
#include "engine/assets/file_utils.h"
#include "engine/runtime/director.h"
#include "engine/runtime/gl_view.h"
#include "engine/runtime/transition_fade.h"
#include "engine/scene/label.h"
#include "engine/scene/layer_color.h"
#include "engine/scene/scene.h"
#include "engine/services/audio.h"
#include "sample_layer.h"

using namespace engine;

namespace {

struct Row {
  float minHeight;  // frame heights above this pick the row
  const char* folder;
  Size design;
};

// Searched from the top with a strict comparison, so the rows must stay in falling order of
// minHeight. A frame 1080 high takes ipadhd; one exactly 768 high takes ipad.
constexpr Row kRows[] = {
    {768, "ipadhd", Size(2732, 1536)},
    {384, "ipad", Size(1366, 768)},
    {0, "iphone", Size(683, 384)},
};

}  // namespace

bool SampleApplication::applicationDidFinishLaunching() {
  Director* director = Director::getInstance();
  if (!director->getOpenGLView()) director->setOpenGLView(GLView::create("Tellarune"));
  GLView* view = director->getOpenGLView();
  const float frameHeight = view->getFrameSize().height;
  // Stands when no row matches, as with a frame height of 0, which is not above the last row's 0.
  const Row* row = &kRows[2];
  for (const Row& r : kRows) {
    if (frameHeight > r.minHeight) {
      row = &r;
      break;
    }
  }
  view->setDesignResolutionSize(row->design.width, row->design.height, ResolutionPolicy::NO_BORDER);
  FileUtils* files = FileUtils::getInstance();
  files->setSearchResolutionsOrder({row->folder});
#ifdef TELLARUNE_SAMPLE_ASSET_DIR
  files->addSearchPath(TELLARUNE_SAMPLE_ASSET_DIR);
#endif
  director->setAnimationInterval(1.0 / 60.0);
  Audio::getInstance()->setBackgroundMusicVolume(0.5f);
  Audio::getInstance()->setEffectsVolume(0.5f);

  // A title card, then a fade into the sample.
  Ptr<Scene> card = Scene::create();
  Ptr<LayerColor> black = LayerColor::create(Color4B(0, 0, 0, 255));
  card->addChild(black);
  Ptr<Label> title =
      Label::createWithBMFont("sample_font.fnt", "ENGINE SAMPLE", TextHAlignment::CENTER);
  const Size win = director->getWinSize();
  title->setPosition(win.width * 0.5f, win.height * 0.5f);
  // Follows the design height, so the title keeps its share of the screen: scale 2 at a height of
  // 384, 8 at 1536.
  title->setScale(win.height / 384.0f * 2.0f);
  card->addChild(title);
  title->runAction(Sequence::create({DelayTime::create(0.4), CallFunc::create([] {
                                       Director::getInstance()->replaceScene(
                                           TransitionFade::create(0.8f, SampleLayer::scene()));
                                     })}));
  director->runWithScene(card);
  return true;
}

void SampleApplication::applicationDidEnterBackground() {
  Audio::getInstance()->pauseBackgroundMusic();
  Audio::getInstance()->pauseAllEffects();
  Director::getInstance()->stopAnimation();
}

void SampleApplication::applicationWillEnterForeground() {
  Director::getInstance()->startAnimation();
  Audio::getInstance()->resumeBackgroundMusic();
  Audio::getInstance()->resumeAllEffects();
}
