// The application object: launch order, the run loop, and background and
// foreground reaching the game once per change.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/runtime/application.h"
#include "engine/scene/scene.h"
#include "engine/services/settings.h"
#include "headless_fixture.h"

namespace engine {
namespace {

using Log = std::vector<std::string>;

// Writes one word per lifecycle callback into a borrowed log, so a single comparison with an
// expected Log checks both the order and the number of calls. The log must outlive the
// application.
class ProbeApplication : public Application {
 public:
  explicit ProbeApplication(Log* log) : log_(log) {}
  void initGLContextAttrs() override { log_->push_back("attrs"); }
  bool applicationDidFinishLaunching() override {
    log_->push_back("launch");
    Ptr<Scene> scene = Scene::create();
    if (firstChild) scene->addChild(firstChild);
    Director::getInstance()->runWithScene(scene);
    return true;
  }
  void applicationDidEnterBackground() override {
    log_->push_back("background");
    // Halts the director's frame loop, so the total frame count stays put until
    // applicationWillEnterForeground() starts it again.
    Director::getInstance()->stopAnimation();
  }
  void applicationWillEnterForeground() override {
    log_->push_back("foreground");
    Director::getInstance()->startAnimation();
  }

  Node* firstChild = nullptr;  // added to the first scene; may be null

 private:
  Log* log_;
};

class RuntimeApplicationTest : public testing::HeadlessTest {
 protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    // Background and exit flush the settings store: keep it out of the
    // user's data directory.
    dataDir_ = std::filesystem::temp_directory_path() /
               ("tellarune-app-test-" + std::to_string(::getpid()));
    // The directory name carries the process id, so test processes running at the same time do not
    // share a settings store.
    Settings::getInstance()->setDataDirectory(dataDir_.string());
  }
  void TearDown() override {
    // The store is closed before its directory is deleted, so nothing is still writing there when
    // remove_all() runs.
    Settings::getInstance()->close();
    std::filesystem::remove_all(dataDir_);
    HeadlessTest::TearDown();
  }
  std::filesystem::path dataDir_;
  Log log_;
};

TEST_F(RuntimeApplicationTest, IsTheInstanceWhileItLives) {
  {
    ProbeApplication app(&log_);
    EXPECT_EQ(Application::getInstance(), &app);
  }
  EXPECT_EQ(Application::getInstance(), nullptr);
}

TEST_F(RuntimeApplicationTest, BackgroundAndForegroundReachTheGameOncePerChange) {
  ProbeApplication app(&log_);
  ASSERT_TRUE(app.launch());
  backend_.enterBackground();
  // A repeated background with no foreground in between must not reach the game; the log at the
  // end holds a single "background".
  backend_.enterBackground();
  EXPECT_TRUE(app.isInBackground());
  const uint64_t frames = Director::getInstance()->getTotalFrames();
  step(3);  // the frame loop is stopped
  EXPECT_EQ(Director::getInstance()->getTotalFrames(), frames);
  backend_.enterForeground();
  backend_.enterForeground();
  step();
  EXPECT_EQ(Director::getInstance()->getTotalFrames(), frames + 1);
  EXPECT_EQ(log_, (Log{"attrs", "launch", "background", "foreground"}));
}

TEST_F(RuntimeApplicationTest, RunLaunchesThenLoopsUntilTheDirectorEnds) {
  // Ends the director on its third frame.
  struct Ender : Node {
    int frames = 0;
    void update(float) override {
      if (++frames == 3) Director::getInstance()->end();
    }
  };
  // The test keeps its own reference, so the frame count can still be read after run() has
  // returned.
  Ptr<Ender> ender = makeRef<Ender>();
  ender->scheduleUpdate();
  ProbeApplication app(&log_);
  app.firstChild = ender;
  EXPECT_EQ(app.run(), 0);
  EXPECT_EQ(ender->frames, 3);
  // Three updates and three rendered frames: the node is stepped from the first frame on, and the
  // frame that calls end() is still rendered.
  EXPECT_EQ(backend_.framesRendered(), 3u);
  EXPECT_EQ(log_, (Log{"attrs", "launch"}));
}

}  // namespace
}  // namespace engine
