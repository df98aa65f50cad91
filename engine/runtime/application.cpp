#include "engine/runtime/application.h"

#include "engine/backend/backend.h"
#include "engine/runtime/director.h"
#include "engine/services/audio.h"
#include "engine/services/settings.h"

namespace engine {

namespace {
Application* gApplication = nullptr;  // not owning: the game owns its application
}  // namespace

Application* Application::getInstance() {
  return gApplication;
}

Application::Application() {
  gApplication = this;
}

Application::~Application() {
  if (gApplication == this) gApplication = nullptr;
}

bool Application::launch() {
  initGLContextAttrs();
  return applicationDidFinishLaunching();
}

int Application::run() {
  if (!launch()) return 1;
  Director* director = Director::getInstance();
  Backend* backend = director->getBackend();
  while (backend && !director->isEnded()) {
    if (!backend->pollEvents()) break;
    director->mainLoop();
    backend->waitForNextFrame(director->getAnimationInterval());
  }
  // Nothing is checkpointed during play; the exit is one of the moments it
  // is. The sound and the store are closed here too, so that a game that
  // ends itself leaves nothing open whatever host runs it (closing them
  // again later does nothing).
  if (Audio* audio = Audio::getInstance()) audio->end();
  Settings::getInstance()->close();
  return 0;
}

void Application::enterBackground() {
  if (inBackground_) return;
  inBackground_ = true;
  applicationDidEnterBackground();
  Settings::getInstance()->flush();
}

void Application::enterForeground() {
  if (!inBackground_) return;
  inBackground_ = false;
  applicationWillEnterForeground();
}

}  // namespace engine
