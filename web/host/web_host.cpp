#include "web_host.h"

#include <emscripten.h>

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>

#include "app/game_application.h"
#include "app/native_entry.h"
#include "app/scene_router.h"
#include "autoplay.h"
#include "draw_digest.h"
#include "engine/assets/file_utils.h"
#include "engine/backend/web/web_backend.h"
#include "engine/backend/web/web_store.h"
#include "engine/runtime/application.h"
#include "engine/runtime/director.h"
#include "engine/runtime/gl_view.h"
#include "engine/runtime/log.h"
#include "engine/runtime/transition_fade.h"
#include "engine/scene/menu.h"
#include "engine/scene/scene.h"
#include "engine/services/settings.h"
#include "game/game_layer.h"
#include "menus/main_menu_layer.h"
#include "menus/tutorial_layer_a1.h"
#include "play_session.h"
#include "replay.h"
#include "tv/tv_noise.h"

extern "C" {
void web_host_fetch_art(const char* folder, void (*done)(void*, int), void* self);
void web_host_ready();
void web_host_error(const char* message);
int web_host_clock();
}

namespace {

constexpr const char* kBestKey = "BestScore1";
constexpr const char* kAssetRoot = "/assets/";
// How long one animation frame may run turns flat out (headless), so the
// page still answers.
constexpr double kFlatOutMs = 40.0;
// The most wall-clock time one animation frame catches up on the steady
// clock: after a stall (a hidden page, a busy browser) the game goes on
// where it was rather than leaping ahead.
constexpr double kMaxCatchUp = 0.25;  // seconds

engine::Scene* shownScene() {
  engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
  if (auto* fade = dynamic_cast<engine::TransitionFade*>(scene)) scene = fade->getInScene();
  return scene;
}

// The game layer on screen, also while a fade brings it in.
const GameLayer* runningGame() {
  engine::Scene* scene = shownScene();
  if (!scene || scene->getTag() != GameLayer::kTag) return nullptr;
  return dynamic_cast<GameLayer*>(scene->getChildByTag(GameLayer::kTag));
}

const char* sceneName(const engine::Scene* scene) {
  if (!scene) return "loading";
  switch (scene->getTag()) {
    case GameLayer::kTag:
      return "game";
    case MainMenuLayer::kTag:
      return "menu";
    case TutorialLayerA1::kTag:
      return "tutorial";
    default:
      return "loading";
  }
}

const char* stateName(GameState state) {
  switch (state) {
    case GameState::COUNTDOWN:
      return "countdown";
    case GameState::PLAYING:
      return "playing";
    case GameState::GAME_OVER:
      return "game_over";
    case GameState::TUTORIAL:
      return "tutorial";
  }
  return "unknown";
}

// A menu's item, when the menu and everything above it is shown.
const engine::Node* shownItem(const engine::Menu* menu, size_t index) {
  if (!menu || index >= menu->getChildren().size()) return nullptr;
  for (const engine::Node* n = menu; n; n = n->getParent()) {
    if (!n->isVisible()) return nullptr;
  }
  const engine::Node* item = menu->getChildren()[index].get();
  return item && item->isVisible() ? item : nullptr;
}

const engine::Node* findButton(const std::string& name) {
  engine::Scene* scene = shownScene();
  if (!scene) return nullptr;
  if (name == "play" && scene->getTag() == MainMenuLayer::kTag) {
    auto* menu = dynamic_cast<MainMenuLayer*>(scene->getChildByTag(MainMenuLayer::kTag));
    return menu ? shownItem(menu->getButtonMenu(), 0) : nullptr;
  }
  const GameLayer* game = runningGame();
  if (!game) return nullptr;
  if (name == "pause") return shownItem(game->getPauseButtonMenu(), 0);
  if (name == "resume") return shownItem(game->getPauseMenu(), 0);
  if (name == "replay") return shownItem(game->getGameOverMenu(), 0);
  return nullptr;
}

// Options that have no meaning in a page.
const char* desktopOnly(const HostOptions& o) {
  if (o.fullscreen) return "--fullscreen";
  if (!o.assetsDir.empty()) return "--assets";
  if (!o.dataDir.empty()) return "--data-dir";
  if (!o.screenshot.empty()) return "--screenshot";
  if (o.offscreen) return "--offscreen";
  if (!o.record.empty()) return "--record";
  return nullptr;
}

}  // namespace

WebHost::WebHost(const HostOptions& options) : options_(options) {}

// ?clock=steady: only for a session the bot plays (the browser test). A
// player's game keeps the Director's clock, which slows the game down on a
// device too slow for it rather than skipping pictures; a replay and
// ?headless have clocks of their own.
bool WebHost::readClockOption(std::string& error) {
  const int clock = web_host_clock();
  if (clock < 0) {
    error = "?clock takes only steady";
    return false;
  }
  steadyClock_ = clock == 1;
  if (!steadyClock_) return true;
  if (!options_.autoplay) {
    error = "?clock=steady plays only with ?autoplay";
    return false;
  }
  if (!options_.replay.empty() || options_.headless) {
    error = "?clock=steady cannot be combined with ?replay or ?headless";
    return false;
  }
  return true;
}

WebHost::~WebHost() = default;

bool WebHost::start(std::string& error) {
  if (const char* option = desktopOnly(options_)) {
    error = std::string(option) + " is not available in the browser";
    return false;
  }
  if (!readClockOption(error)) return false;
  if (!options_.replay.empty()) {
    replay_ = std::make_unique<Replay>();
    if (!Replay::read(options_.replay, *replay_, error)) return false;
    const Replay::Header& h = replay_->header;
    options_.seed = h.seed;
    options_.window = engine::Size(static_cast<float>(h.width), static_cast<float>(h.height));
    options_.windowGiven = true;
    options_.scene = h.scene == "default" ? "" : h.scene;
    // A replay plays with a store of its own, as on the desktop.
    engine::WebStore::getInstance()->setPersistent(false);
  }
  engine::WebBackend::Options web;
  if (options_.windowGiven) web.frameSize = options_.window;
  backend_ = std::make_unique<engine::WebBackend>(web);
  backend_->install();
  if (!backend_->open(error)) return false;
  if (replay_) backend_->setLiveInput(false);

  folder_ = GameApplication::resolutionForFrameHeight(backend_->getFrameSize().height).folder;
  pending_ = 2;
  web_host_fetch_art(folder_.c_str(), &WebHost::onArtReady, this);
  engine::WebStore::getInstance()->load([this](bool) { onStoreReady(); });
  return true;
}

void WebHost::onArtReady(void* self, int ok) {
  auto* host = static_cast<WebHost*>(self);
  if (!ok) return;  // the page was told; nothing runs
  if (--host->pending_ == 0) host->launch();
}

void WebHost::onStoreReady() {
  if (--pending_ == 0) launch();
}

void WebHost::launch() {
  engine::FileUtils::getInstance()->setSearchPaths({kAssetRoot});
  if (replay_ && replay_->header.best > 0) {
    engine::Settings::getInstance()->setIntegerForKey(kBestKey, replay_->header.best);
  }
  if (options_.seed) GameLayer::setSeedOverride(*options_.seed);
  if (options_.scene == "game") {
    GameApplication::setFirstSceneOverride(GameApplication::FirstScene::GAME);
  } else if (options_.scene == "menu") {
    GameApplication::setFirstSceneOverride(GameApplication::FirstScene::MENU);
  } else if (options_.scene == "tutorial") {
    GameApplication::setFirstSceneOverride(GameApplication::FirstScene::TUTORIAL);
  }
  if (options_.autoplay) {
    Autoplay::Options bot;
    bot.seed = static_cast<uint32_t>(options_.seed.value_or(1));
    bot.mischief = options_.mischief;
    bot.runnerOnly = options_.runnerOnly;
    autoplay_ = std::make_unique<Autoplay>(bot);
  }
  // The application it makes lives for the rest of the page.
  tellaruneNativeInit();
  engine::Application* app = engine::Application::getInstance();
  if (!app || !app->launch()) {
    web_host_error("the game could not start");
    return;
  }
  PlaySession::Options session;
  // Headless on the web: frames as fast as the browser can run them, on
  // the fixed 1/60 s clock (or a replay's own), the canvas showing the
  // latest at each animation frame.
  // The steady clock: the same fixed frames, paced by the wall clock.
  session.fixedClock = options_.headless || steadyClock_;
  session.paced = false;  // the animation frame paces
  session.frameLimit = options_.frames;
  session.autoplay = autoplay_.get();
  session.replay = replay_.get();
  session.afterFrame = [this](uint64_t frame) { return afterFrame(frame); };
  session_ = std::make_unique<PlaySession>(*backend_, session);
  running_ = true;
  emscripten_set_main_loop_arg(&WebHost::frame, this, 0, false);
}

void WebHost::frame(void* self) {
  auto* host = static_cast<WebHost*>(self);
  if (!host->running_) return;
  if (host->steadyClock_) {
    host->steadyFrame();
    return;
  }
  const double start = emscripten_get_now();
  do {
    if (!host->turn()) return;
  } while (host->options_.headless && emscripten_get_now() - start < kFlatOutMs);
}

bool WebHost::turn() {
  if (session_->turn()) return true;
  running_ = false;
  emscripten_cancel_main_loop();
  finishReplay();
  return false;
}

// As many 1/60 s frames as the wall clock has moved on since the last
// animation frame; only the last of them is drawn, since the canvas shows
// one picture per animation frame anyway. A browser that draws slowly thus
// plays the same game as a fast one, frame for frame, at the wall clock's
// pace.
void WebHost::steadyFrame() {
  const double now = emscripten_get_now() / 1000.0;
  // The first animation frame steps one frame.
  const double elapsed = lastClock_ < 0 ? PlaySession::kFixedFrame : now - lastClock_;
  lastClock_ = now;
  owedTime_ += std::clamp(elapsed, 0.0, kMaxCatchUp);
  const auto due = static_cast<int>(owedTime_ / PlaySession::kFixedFrame);
  owedTime_ -= due * PlaySession::kFixedFrame;
  if (due > 0) ++steppedAnimationFrames_;
  for (int i = 1; i <= due; ++i) {
    backend_->setDrawing(i == due);
    if (!turn()) break;
  }
  backend_->setDrawing(true);
}

bool WebHost::afterFrame(uint64_t frame) {
  frames_ = frame;
  if (frame == 1) web_host_ready();
  if (options_.report) {
    const GameLayer* layer = SceneRouter::runningGameLayer();
    const uint64_t picture = DrawDigest::of(engine::Director::getInstance()->getDrawList());
    std::printf("frame %" PRIu64 " score %d best %d picture %016" PRIx64 "\n", frame,
                layer ? layer->getScore() : -1, layer ? layer->getBestScore() : -1, picture);
  }
  return true;
}

// The replay's verdict, in the same words as the desktop host's.
void WebHost::finishReplay() {
  finished_ = true;
  if (replay_) Replay::reportEnding(session_->ending(), replay_->ending);
}

std::string WebHost::describe() const {
  const engine::Scene* scene = running_ || finished_ ? shownScene() : nullptr;
  const GameLayer* layer = running_ || finished_ ? runningGame() : nullptr;
  const engine::Application* app = engine::Application::getInstance();
  const uint64_t picture = DrawDigest::of(engine::Director::getInstance()->getDrawList());
  const engine::Size frame = backend_ ? backend_->getFrameSize() : engine::Size();
  const int best =
      running_ || finished_ ? engine::Settings::getInstance()->getIntegerForKey(kBestKey) : 0;
  char state[32] = "null";
  if (layer) std::snprintf(state, sizeof state, "\"%s\"", stateName(layer->getState()));
  char text[640];
  std::snprintf(
      text, sizeof text,
      "{\"frame\":%" PRIu64 ",\"framesDrawn\":%" PRIu64
      ",\"scene\":\"%s\",\"state\":%s,\"paused\":%s,\"background\":%s,\"malfunction\":%s,"
      "\"tvBroken\":%s,"
      "\"score\":%d,\"best\":%d,\"picture\":\"%016" PRIx64
      "\",\"folder\":\"%s\",\"frameWidth\":%d,\"frameHeight\":%d,\"running\":%s,"
      "\"finished\":%s,\"steadyFrames\":%" PRIu64 "}",
      frames_, backend_ ? backend_->framesRendered() : 0, sceneName(scene), state,
      layer && layer->getPaused() ? "true" : "false",
      app && app->isInBackground() ? "true" : "false",
      layer && layer->getTvNoise() && layer->getTvNoise()->getRunning() ? "true" : "false",
      layer && !layer->getTvOk() ? "true" : "false", layer ? layer->getScore() : -1, best, picture,
      folder_.c_str(), static_cast<int>(frame.width), static_cast<int>(frame.height),
      running_ ? "true" : "false", finished_ ? "true" : "false", steppedAnimationFrames_);
  return text;
}

std::string WebHost::buttonRect(const std::string& name) const {
  const engine::Node* item = running_ ? findButton(name) : nullptr;
  const engine::GLView* view = engine::Director::getInstance()->getOpenGLView();
  if (!item || !view || !item->getParent()) return "null";
  // The item's box in design points, then launch-frame pixels (y down),
  // then canvas pixels through the letterbox.
  const engine::Rect box = item->getBoundingBox();
  const engine::Node* parent = item->getParent();
  const engine::Vec2 low = parent->convertToWorldSpace(engine::Vec2(box.getMinX(), box.getMinY()));
  const engine::Vec2 high = parent->convertToWorldSpace(engine::Vec2(box.getMaxX(), box.getMaxY()));
  const engine::Vec2 origin = view->getVisibleOrigin();
  const float frameHeight = view->getFrameSize().height;
  const auto toCanvas = [&](const engine::Vec2& design) {
    const engine::Vec2 frame((design.x - origin.x) * view->getScaleX(),
                             frameHeight - (design.y - origin.y) * view->getScaleY());
    return backend_->getLetterbox().frameToWindow(frame);
  };
  const engine::Vec2 a = toCanvas(low);
  const engine::Vec2 b = toCanvas(high);
  char text[160];
  std::snprintf(text, sizeof text, "{\"x\":%.1f,\"y\":%.1f,\"width\":%.1f,\"height\":%.1f}",
                static_cast<double>(std::min(a.x, b.x)), static_cast<double>(std::min(a.y, b.y)),
                static_cast<double>(std::fabs(b.x - a.x)),
                static_cast<double>(std::fabs(b.y - a.y)));
  return text;
}
