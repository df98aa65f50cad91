/*
 * Walks the game through its screens and tallies the draw calls and quads of the frames it steps.
 * tourMenus() goes from loading through the title, credits and tutorial into a run's countdown;
 * tourRun() takes over there, lets the bot play, pauses once and waits for the end. step()
 * advances the session, asks classify() which screen the new frame belongs to and adds to that
 * screen's entry in tallies_. The same tallies steer the tour: tourRun() plays until enough run
 * frames are counted, and tourMenus() checks them for the static.
 */
#include "screen_tour.h"

#include <cstdio>
#include <string_view>

#include "app/loading_layer.h"
#include "enemies/enemy_manager.h"
#include "engine/assets/texture2d.h"
#include "engine/core/rect.h"
#include "engine/runtime/director.h"
#include "engine/scene/draw_list.h"
#include "engine/scene/menu.h"
#include "engine/scene/menu_item.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"
#include "game/game_layer.h"
#include "game_session.h"
#include "menus/main_menu_layer.h"
#include "menus/tutorial_layer_a1.h"
#include "player/player.h"
#include "terrain/terrain.h"
#include "tv/noise_transition.h"

namespace {

constexpr int kFinger = 1;                  // the tour's own touch; the bot's is another
constexpr int kScreenLimit = 60 * 60;       // frames to wait for a screen to come up
constexpr int kTitleFrames = 10 * 60;       // past the first colour change (5 s)
constexpr int kCreditsFrames = 90;          // the slide in (0.5 s) and a second at rest
constexpr int kTutorialPageFrames = 45;     // on each page
constexpr int kPauseAfterFrames = 20 * 60;  // of play before the pause
constexpr int kPauseFrames = 2 * 60;
constexpr int kGameOverFrames = 4 * 60;       // past the panel's delay (2 s)
constexpr int kRunLimit = 10 * kScreenLimit;  // frames for the bot to play its two minutes

// The first child of the running scene that is a T; null when there is none
// (or while a fade runs, when the running scene is the fade).
template <typename T>
T* runningLayer() {
  engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
  if (scene == nullptr) return nullptr;
  for (const engine::Ptr<engine::Node>& child : scene->getChildren()) {
    if (T* layer = dynamic_cast<T*>(child.get())) return layer;
  }
  return nullptr;
}

// The result is a view into the given path, so it is good only as long as that string; "a/b.png"
// gives "b.png", and a name without a slash comes back whole.
std::string_view fileNameOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string_view(path)
                                    : std::string_view(path).substr(slash + 1);
}

}  // namespace

ScreenTour::ScreenTour(GameSession& session) : session_(session), bot_(Autoplay::Options{}) {}

const char* ScreenTour::nameOf(Screen screen) {
  switch (screen) {
    case Screen::LOADING:
      return "loading";
    case Screen::MENU:
      return "menu";
    case Screen::CREDITS:
      return "credits";
    case Screen::TUTORIAL:
      return "tutorial";
    case Screen::NOISE_TRANSITION:
      return "noise_transition";
    case Screen::COUNTDOWN:
      return "countdown";
    case Screen::RUN:
      return "run";
    case Screen::PAUSE:
      return "pause";
    case Screen::GAME_OVER:
      return "game_over";
    case Screen::FADE:
      return "fade";
    case Screen::OTHER:
      break;
  }
  return "other";
}

// The order matters: tourRun() expects the game layer that tourMenus() leaves running, and a
// failure in the first skips the second.
bool ScreenTour::run(std::string& error) {
  return tourMenus(error) && tourRun(error);
}

bool ScreenTour::tourMenus(std::string& error) {
  // Launch to the title screen through the loading stages and their fade.
  if (!stepUntil([this] { return shows(Screen::MENU); }, kScreenLimit)) {
    error = "the title screen never came up";
    return false;
  }
  stepFrames(kTitleFrames);

  // Good for this visit to the title screen only; once the tutorial has been shown, the layer is
  // looked up again.
  MainMenuLayer* menu = runningLayer<MainMenuLayer>();
  press(menu->getCreditsMenu()->getChildren().front().get());
  stepFrames(kCreditsFrames);
  press(menu->getCreditsMenu()->getChildren().front().get());
  stepFrames(kCreditsFrames);
  if (menu->getCreditsShown()) {
    error = "the credits did not slide out again";
    return false;
  }

  // Play, tutorial, exit: the tutorial is the second button.
  press(menu->getButtonMenu()->getChildren()[1].get());
  if (!stepUntil([this] { return shows(Screen::TUTORIAL); }, kScreenLimit)) {
    error = "the tutorial never came up";
    return false;
  }
  // Every page; on from the last one goes back to the title screen.
  for (int32_t page = 1; page <= TutorialLayerA1::kPages; ++page) {
    stepFrames(kTutorialPageFrames);
    TutorialLayerA1* tutorial = runningLayer<TutorialLayerA1>();
    // Pages count from 1. The press at the end of one round has the next round's 45 frames to turn
    // the page before this check.
    if (tutorial == nullptr || tutorial->getPage() != page) {
      error = "the tutorial did not turn to page " + std::to_string(page);
      return false;
    }
    press(tutorial->getRightButton());
  }
  if (!stepUntil([this] { return shows(Screen::MENU); }, kScreenLimit)) {
    error = "the tutorial did not lead back to the title screen";
    return false;
  }

  // Into a run through the static.
  press(runningLayer<MainMenuLayer>()->getButtonMenu()->getChildren().front().get());
  if (!stepUntil([this] { return shows(Screen::COUNTDOWN); }, kScreenLimit)) {
    error = "the countdown of a run never came up";
    return false;
  }
  // The static comes and goes within the wait above, so the tally is what shows that it was on
  // screen.
  if (tally(Screen::NOISE_TRANSITION).frames == 0) {
    error = "the way into the run showed no static";
    return false;
  }
  return true;
}

bool ScreenTour::tourRun(std::string& error) {
  bool pausedOnce = false;
  // Only frames classified as RUN count towards the goal; countdowns and game-over panels between
  // runs use up the limit of 36,000 rounds, ten minutes at 60 frames a second, without bringing it
  // nearer.
  for (int i = 0; i < kRunLimit && tally(Screen::RUN).frames < kRunFrames; ++i) {
    GameLayer* game = runningGame();
    if (game == nullptr) {
      error = "the run's scene went away";
      return false;
    }
    // Due once 1200 run frames, 20 seconds of play, are counted; the count also stands during a
    // countdown or a game over, hence the check that the run is showing now.
    if (!pausedOnce && tally(Screen::RUN).frames >= kPauseAfterFrames && shows(Screen::RUN)) {
      press(game->getPauseButtonMenu()->getChildren().front().get());
      stepFrames(kPauseFrames);
      // Resume, Restart, Back to Menu: Resume is the first.
      press(game->getPauseMenu()->getChildren().front().get());
      pausedOnce = true;
      continue;
    }
    bot_.beforeFrame(input_);
    step();
  }
  if (tally(Screen::RUN).frames < kRunFrames || tally(Screen::PAUSE).frames == 0) {
    error = "the bot did not play two minutes with a pause";
    return false;
  }
  // Left alone, the runner meets a wall or a gap; then the panel comes up.
  input_.touchUp(Autoplay::Options{}.finger, engine::Vec2());
  if (!stepUntil([this] { return shows(Screen::GAME_OVER); }, kScreenLimit)) {
    error = "the run never ended";
    return false;
  }
  stepFrames(kGameOverFrames);
  return true;
}

GameLayer* ScreenTour::runningGame() const {
  return runningLayer<GameLayer>();
}

bool ScreenTour::shows(Screen screen) const {
  return classify() == screen;
}

ScreenTour::Screen ScreenTour::classify() const {
  if (engine::Director::getInstance()->isInTransition()) return Screen::FADE;
  if (runningLayer<LoadingLayer>() != nullptr) return Screen::LOADING;
  if (const MainMenuLayer* menu = runningLayer<MainMenuLayer>()) {
    // The flag and the picture's visibility are joined, so a picture still visible after the flag
    // drops counts as credits.
    const bool credits = menu->getCreditsShown() || menu->getCreditsPicture()->isVisible();
    return credits ? Screen::CREDITS : Screen::MENU;
  }
  if (runningLayer<TutorialLayerA1>() != nullptr) return Screen::TUTORIAL;
  if (runningLayer<NoiseTransition>() != nullptr) return Screen::NOISE_TRANSITION;
  if (const GameLayer* game = runningGame()) {
    // Asked before the state, so a game paused in play is tallied as PAUSE and not as RUN.
    if (game->getPaused()) return Screen::PAUSE;
    switch (game->getState()) {
      case GameState::COUNTDOWN:
        return Screen::COUNTDOWN;
      case GameState::PLAYING:
        return Screen::RUN;
      case GameState::GAME_OVER:
        return Screen::GAME_OVER;
      default:
        break;
    }
  }
  return Screen::OTHER;
}

void ScreenTour::step() {
  session_.step();
  const engine::DrawList& list = engine::Director::getInstance()->getDrawList();
  const size_t calls = list.countDrawCalls();
  const Screen screen = classify();
  Tally& tally = tallies_[static_cast<size_t>(screen)];
  ++tally.frames;
  tally.drawCalls += calls;
  if (screen == Screen::RUN) {
    noteRunFrame(*runningGame());
    // Must come before the maximum is raised below, or the comparison would never hold; a tie
    // keeps the earlier frame's listing.
    if (calls > tally.mostDrawCalls) describeBusiestFrame();
  }
  if (calls > tally.mostDrawCalls) tally.mostDrawCalls = calls;
  if (list.size() > tally.mostQuads) tally.mostQuads = list.size();
}

void ScreenTour::stepFrames(int count) {
  for (int i = 0; i < count; ++i) step();
}

void ScreenTour::press(engine::Node* item) {
  // The box is in the parent's coordinates but the touch is given in world ones, so its centre is
  // converted; without a parent it is taken as it is.
  const engine::Rect box = item->getBoundingBox();
  const engine::Vec2 centre(box.getMidX(), box.getMidY());
  const engine::Vec2 at =
      item->getParent() ? item->getParent()->convertToWorldSpace(centre) : centre;
  session_.backend().touchDown(kFinger, at);
  // Down and up fall in separate frames; both are tallied like any other, so a press costs two.
  step();
  session_.backend().touchUp(kFinger, at);
  step();
}

// Counts frames, not objects: three coins in the terrain's list add one to withCoins, and one
// frame may raise several counters.
void ScreenTour::noteRunFrame(const GameLayer& layer) {
  if (!layer.getEnemyManager()->getActiveEnemies().empty()) ++contents_.withEnemies;
  if (!layer.getTerrain()->getCoins().empty()) ++contents_.withCoins;
  if (!layer.getTerrain()->getPowerUps().empty()) ++contents_.withPowerUps;
  if (!layer.getTvOk()) ++contents_.withStatic;
  if (layer.getPlayer()->getCharacter() != Character::NORMAL) ++contents_.withGuestForm;
}

// Splits the last frame's quads into runs of equal texture and blend, one line per run, with first
// marking the start of the open one. The loop goes one step past the last quad to close the final
// run: textures A, A, B with one blend end runs at i = 2 and i = 3, giving 2 quads and 1.
void ScreenTour::describeBusiestFrame() {
  busiestRunFrame_.clear();
  const engine::DrawList::Quads quads = engine::Director::getInstance()->getDrawList().quads();
  size_t first = 0;
  int call = 0;
  for (size_t i = 1; i <= quads.size(); ++i) {
    const bool ends = i == quads.size() || quads[i].texture != quads[first].texture ||
                      quads[i].blend != quads[first].blend;
    if (!ends) continue;
    const engine::DrawQuad q = quads[first];
    char line[256];
    std::snprintf(line, sizeof line, "%2d. %-28.*s %-8s %4zu quads\n", ++call,
                  q.texture ? static_cast<int>(fileNameOf(q.texture->getPath()).size()) : 14,
                  q.texture ? fileNameOf(q.texture->getPath()).data() : "(solid colour)",
                  q.blend == engine::BlendMode::ADDITIVE ? "additive" : "normal", i - first);
    busiestRunFrame_ += line;
    first = i;
  }
}
