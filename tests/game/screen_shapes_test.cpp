// Every screen on every supported screen shape, from 4:3 to 21:9 and on the
// three art sizes: what the player must see or touch lies inside the visible
// area (on frames wider than 16:9 the no-border fit crops the top and the
// bottom), a touch at the centre of each button reaches it, the television
// frame closes along the visible edges, and the roof the runner stands on
// is on screen with the runner, whatever its height.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/loading_layer.h"
#include "engine/scene/label.h"
#include "engine/scene/layer_color.h"
#include "engine/scene/menu.h"
#include "engine/scene/menu_item.h"
#include "engine/scene/particle_system.h"
#include "engine/scene/sprite.h"
#include "engine/scene/sprite_batch_node.h"
#include "game/main_menu_fixture.h"
#include "menus/main_menu_layer.h"
#include "menus/tutorial_layer_a1.h"
#include "player/player.h"
#include "terrain/block.h"
#include "terrain/terrain.h"
#include "tv/tv_layer.h"
#include "tv/tv_noise.h"

namespace {

using engine::Rect;
using engine::Size;
using engine::Vec2;

// Rounding of the sums that place things: a box may pass the visible edge by
// this much and still count as inside.
constexpr float kSlack = 0.5f;

class ScreenShapesTest : public game::testing::MenuScreenTest,
                         public ::testing::WithParamInterface<Size> {
 protected:
  ScreenShapesTest() : MenuScreenTest(GetParam()) {}

  static Rect visibleArea() {
    const engine::Director* director = engine::Director::getInstance();
    return Rect(director->getVisibleOrigin(), director->getVisibleSize());
  }

  // The node's own box in scene space (its content, scaled and turned).
  static Rect boxOf(const engine::Node* node) {
    return node->getNodeToWorldTransform().apply(Rect(Vec2(), node->getContentSize()));
  }
  static Rect boxOf(const engine::MenuItem* item) {
    return item->getParent()->getNodeToWorldTransform().apply(item->rect());
  }

  static void expectInside(const Rect& box, const std::string& what) {
    const Rect visible = visibleArea();
    EXPECT_TRUE(box.getMinX() >= visible.getMinX() - kSlack &&
                box.getMaxX() <= visible.getMaxX() + kSlack &&
                box.getMinY() >= visible.getMinY() - kSlack &&
                box.getMaxY() <= visible.getMaxY() + kSlack)
        << what << " (" << box.getMinX() << ", " << box.getMinY() << ") to (" << box.getMaxX()
        << ", " << box.getMaxY() << ") leaves the visible area (" << visible.getMinX() << ", "
        << visible.getMinY() << ") to (" << visible.getMaxX() << ", " << visible.getMaxY() << ")";
  }
  template <typename N>
  static void expectInside(const N* node, const std::string& what) {
    ASSERT_NE(node, nullptr) << what;
    expectInside(boxOf(node), what);
  }

  static engine::MenuItem* item(engine::Menu* menu, size_t index) {
    return dynamic_cast<engine::MenuItem*>(menu->getChildren().at(index).get());
  }

  // The eight pieces of the television frame among `owner`'s children: each
  // starts at a corner of the visible area (a piece may run past the far
  // edge, where the crop hides it), and along every visible edge the pieces
  // that lie on it cover it from end to end.
  static void expectFrameClosesAlongTheEdges(const engine::Node* owner) {
    const TVLayer* frame = nullptr;
    for (const auto& child : owner->getChildren()) {
      if (auto* tv = dynamic_cast<const TVLayer*>(child.get())) frame = tv;
    }
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(frame->getChildrenCount(), 8u);
    const Rect visible = visibleArea();
    auto near = [](float a, float b) { return std::abs(a - b) < kSlack; };
    std::vector<Rect> pieces;
    for (const auto& piece : frame->getChildren()) {
      const Rect box = boxOf(piece.get());
      pieces.push_back(box);
      EXPECT_TRUE(
          (near(box.getMinX(), visible.getMinX()) || near(box.getMaxX(), visible.getMaxX())) &&
          (near(box.getMinY(), visible.getMinY()) || near(box.getMaxY(), visible.getMaxY())))
          << "a piece at (" << box.getMinX() << ", " << box.getMinY() << ") to (" << box.getMaxX()
          << ", " << box.getMaxY() << ") is not at a corner of the visible area";
    }
    struct Edge {
      const char* name;
      bool horizontal;
      float at;  // the edge's y (horizontal) or x
    } edges[] = {{"bottom", true, visible.getMinY()},
                 {"top", true, visible.getMaxY()},
                 {"left", false, visible.getMinX()},
                 {"right", false, visible.getMaxX()}};
    for (const Edge& edge : edges) {
      std::vector<std::pair<float, float>> spans;
      for (const Rect& box : pieces) {
        const bool onEdge = edge.horizontal
                                ? near(box.getMinY(), edge.at) || near(box.getMaxY(), edge.at)
                                : near(box.getMinX(), edge.at) || near(box.getMaxX(), edge.at);
        if (!onEdge) continue;
        spans.emplace_back(edge.horizontal ? box.getMinX() : box.getMinY(),
                           edge.horizontal ? box.getMaxX() : box.getMaxY());
      }
      std::sort(spans.begin(), spans.end());
      float covered = edge.horizontal ? visible.getMinX() : visible.getMinY();
      const float end = edge.horizontal ? visible.getMaxX() : visible.getMaxY();
      for (const auto& [from, to] : spans) {
        if (from > covered + kSlack) break;
        covered = std::max(covered, to);
      }
      EXPECT_GE(covered, end - kSlack) << "a gap along the " << edge.name << " edge";
    }
  }

  // A new game scene, shown at once and played up to "GO!" and the display.
  GameLayer* openGame() {
    gameScene_ = GameLayer::scene();
    auto* game = dynamic_cast<GameLayer*>(gameScene_->getChildByTag(GameLayer::kTag));
    EXPECT_NE(game, nullptr);
    show(gameScene_);
    for (int i = 0; i < 600 && !game->getScoreLabel()->isVisible(); ++i) step();
    EXPECT_TRUE(game->isGamePlay());
    return game;
  }

  // Ends the run as a fall out of the screen does, and waits for the panel.
  void crash(GameLayer* game) {
    Player* runner = game->getPlayer();
    runner->setPosition(runner->getPositionX(), -3.0f * runner->getHeight());
    runner->setNextPosition(runner->getPosition());
    step(150);
    ASSERT_TRUE(game->getGameOverMenu()->isVisible());
  }

  MainMenuLayer* openMenu() {
    menuScene_ = MainMenuLayer::scene();
    auto* menu = dynamic_cast<MainMenuLayer*>(menuScene_->getChildByTag(MainMenuLayer::kTag));
    EXPECT_NE(menu, nullptr);
    show(menuScene_);
    return menu;
  }

  engine::Ptr<engine::Scene> gameScene_;
  engine::Ptr<engine::Scene> menuScene_;
};

TEST_P(ScreenShapesTest, TheDisplayAndTheFrameOfARunStayOnScreen) {
  GameLayer* game = openGame();
  expectInside(game->getScoreLabel(), "the score");
  expectInside(game->getBestLabel(), "the best score");
  expectInside(item(game->getPauseButtonMenu(), 0), "PAUSE");
  expectInside(game->getShakeLabel(), "\"SHAKE\\nTO FIX!\"");
  expectFrameClosesAlongTheEdges(game);

  // The static covers the visible area wherever its jitter puts it.
  TVNoise* noise = game->getTvNoise();
  noise->setVisible(true);
  for (int jump = 0; jump < 40; ++jump) {
    step(1);
    const Rect covered = boxOf(noise->getNoise());
    Rect grid = covered;
    for (const auto& tile : noise->getNoise()->getChildren()) {
      grid = grid.unionWithRect(boxOf(tile.get()));
    }
    const Rect visible = visibleArea();
    ASSERT_TRUE(grid.getMinX() <= visible.getMinX() && grid.getMaxX() >= visible.getMaxX() &&
                grid.getMinY() <= visible.getMinY() && grid.getMaxY() >= visible.getMaxY())
        << "jump " << jump;
  }
  expectInside(noise->getNumberLabel(), "the static's \"3\"");
  noise->setVisible(false);

  // A combo on show, once its zoom has ended.
  game->scoreKills(2);
  step(20);
  expectInside(game->getComboCountLabel(), "the combo count");
  expectInside(game->getComboLabel(), "\"COMBO!\"");
}

TEST_P(ScreenShapesTest, EveryRoofTheRunnerStandsOnIsOnScreenWithTheRunner) {
  GameLayer* game = openGame();
  Player* runner = game->getPlayer();
  runner->setMaxSpeed(0.0f);  // the row stands still
  Terrain* terrain = game->getTerrain();
  for (int rows = 1; rows <= Block::kRows; ++rows) {
    SCOPED_TRACE(testing::Message() << rows << " rows");
    for (Block* block : terrain->getBlocks()) block->setupBlock(3, rows, 1);
    terrain->distributeBlocks();
    const float roof = static_cast<float>(terrain->getBlocks().front()->top());
    runner->setPosition(runner->getPositionX(), roof + runner->getHeight() + 4.0f);
    runner->setNextPosition(runner->getPosition());
    runner->setState(PlayerState::AIRBORNE);
    step(30);
    ASSERT_EQ(runner->getState(), PlayerState::RUNNING);
    ASSERT_EQ(runner->bottom(), static_cast<int>(roof));
    // Where the camera shows them.
    const float camera = game->getWorld()->getPositionY();
    const Rect visible = visibleArea();
    EXPECT_GE(roof + camera, visible.getMinY()) << "the roof line is below the screen";
    EXPECT_LE(roof + camera, visible.getMaxY());
    expectInside(boxOf(runner), "the runner");
  }
}

TEST_P(ScreenShapesTest, ThePauseMenuCoversTheScreenAndEachOfItsButtonsAnswers) {
  GameLayer* game = openGame();
  struct Button {
    const char* name;
    size_t index;
  } buttons[] = {{"Resume", 0}, {"Restart", 1}, {"Back to Menu", 2}};
  for (const Button& button : buttons) {
    SCOPED_TRACE(button.name);
    for (int i = 0; i < 600 && !game->getPauseButtonMenu()->isVisible(); ++i) step();
    press(item(game->getPauseButtonMenu(), 0));
    ASSERT_TRUE(game->getPaused());
    const Rect shade = boxOf(game->getPauseShade());
    const Rect visible = visibleArea();
    EXPECT_TRUE(shade.getMinX() <= visible.getMinX() && shade.getMaxX() >= visible.getMaxX() &&
                shade.getMinY() <= visible.getMinY() + kSlack &&
                shade.getMaxY() >= visible.getMaxY() - kSlack)
        << "the shade leaves a band uncovered";
    engine::MenuItem* target = item(game->getPauseMenu(), button.index);
    expectInside(target, button.name);
    audio().clearEvents();
    press(target);
    step(1, 0.0);
    switch (button.index) {
      case 0:
        EXPECT_FALSE(game->getPaused());
        break;
      case 1:
        EXPECT_EQ(game->getState(), GameState::COUNTDOWN);
        EXPECT_EQ(audio().countPlays("Sounds/sfx_button.wav"), 1);
        break;
      default:
        ASSERT_NE(runningFade(), nullptr) << "no way back to the menu";
        break;
    }
  }
}

TEST_P(ScreenShapesTest, TheGameOverPanelAndItsButtonsStayOnScreenAndAnswer) {
  GameLayer* game = openGame();
  crash(game);
  expectInside(game->getGameOverBackground(), "the panel");
  expectInside(game->getFinalScoreLabel(), "the final score");
  expectInside(game->getFinalBestLabel(), "the final best");
  engine::MenuItem* replay = item(game->getGameOverMenu(), 0);
  engine::MenuItem* mainMenu = item(game->getGameOverMenu(), 1);
  expectInside(replay, "REPLAY");
  expectInside(mainMenu, "MENU");
  // The panel keeps its look: the buttons hang below it, the final score
  // sits in its upper half and the best score in its lower half.
  const Rect panel = boxOf(game->getGameOverBackground());
  EXPECT_LE(boxOf(replay).getMaxY(), panel.getMinY() + 0.1f * panel.size.height);
  EXPECT_GT(boxOf(game->getFinalScoreLabel()).getMidY(), panel.getMidY());
  EXPECT_LT(boxOf(game->getFinalBestLabel()).getMidY(), panel.getMidY());

  press(replay);
  EXPECT_EQ(game->getState(), GameState::COUNTDOWN) << "REPLAY";
  for (int i = 0; i < 600 && !game->isGamePlay(); ++i) step();
  crash(game);
  press(mainMenu);
  step(1, 0.0);
  EXPECT_NE(runningFade(), nullptr) << "MENU";
}

TEST_P(ScreenShapesTest, TheTitleScreenItsButtonsAndTheCreditsStayOnScreenAndAnswer) {
  MainMenuLayer* menu = openMenu();
  expectInside(item(menu->getButtonMenu(), 0), "play");
  expectInside(item(menu->getButtonMenu(), 1), "tutorial");
  expectInside(item(menu->getButtonMenu(), 2), "exit");
  expectInside(item(menu->getCreditsMenu(), 0), "credits");
  expectFrameClosesAlongTheEdges(menu);
  // The picture's top edge, with the title on it, is on screen.
  EXPECT_LE(boxOf(menu->getMenuPicture()).getMaxY(), visibleArea().getMaxY() + kSlack);
  EXPECT_GE(boxOf(menu->getMenuPicture()).getMaxY(), visibleArea().getMaxY() - kSlack);

  press(item(menu->getCreditsMenu(), 0));
  step(40);
  ASSERT_TRUE(menu->getCreditsShown());
  expectInside(menu->getCreditsPicture(), "the credits");
  press(item(menu->getCreditsMenu(), 0));
  step(40);
  EXPECT_FALSE(menu->getCreditsShown());

  press(item(menu->getButtonMenu(), 0));
  step(1, 0.0);
  EXPECT_NE(runningFade(), nullptr) << "play";
  menu = openMenu();
  press(item(menu->getButtonMenu(), 1));
  step(1, 0.0);
  ASSERT_NE(runningFade(), nullptr) << "tutorial";
  EXPECT_EQ(runningFade()->getInScene()->getTag(), TutorialLayerA1::kTag);
  menu = openMenu();
  press(item(menu->getButtonMenu(), 2));
  EXPECT_TRUE(engine::Director::getInstance()->isEnded()) << "exit";
}

TEST_P(ScreenShapesTest, TheTutorialAndTheLoadingScreenStayOnScreen) {
  engine::Ptr<engine::Scene> loading = LoadingLayer::scene();
  auto* loader = dynamic_cast<LoadingLayer*>(loading->getChildren().at(0).get());
  ASSERT_NE(loader, nullptr);
  show(loading);
  expectInside(loader->getLoadingLabel(), "the loading label");
  expectFrameClosesAlongTheEdges(loader);

  engine::Ptr<engine::Scene> scene = TutorialLayerA1::scene();
  auto* tutorial = dynamic_cast<TutorialLayerA1*>(scene->getChildByTag(TutorialLayerA1::kTag));
  ASSERT_NE(tutorial, nullptr);
  show(scene);
  expectInside(tutorial->getPagePicture(), "the page");
  expectInside(tutorial->getPageLabel(), "the page counter");
  expectInside(tutorial->getRightButton(), "next page");
  expectInside(tutorial->getCloseButton(), "close");
  press(tutorial->getRightButton());
  EXPECT_EQ(tutorial->getPage(), 2);
  expectInside(tutorial->getLeftButton(), "previous page");
  press(tutorial->getLeftButton());
  EXPECT_EQ(tutorial->getPage(), 1);
  press(tutorial->getCloseButton());
  step(1, 0.0);
  ASSERT_NE(runningFade(), nullptr) << "close";
  EXPECT_EQ(runningFade()->getInScene()->getTag(), MainMenuLayer::kTag);
}

// The frames the game is played on: 4:3 and 16:9 at the three art sizes,
// and the wide phone shapes up to 21:9.
INSTANTIATE_TEST_SUITE_P(Frames, ScreenShapesTest,
                         ::testing::Values(Size(1024, 768), Size(1366, 768), Size(2048, 1536),
                                           Size(1920, 1080), Size(2400, 1080), Size(2532, 1170),
                                           Size(2560, 1080), Size(3200, 1440), Size(683, 384),
                                           Size(896, 384), Size(1792, 768)),
                         [](const ::testing::TestParamInfo<Size>& frame) {
                           return std::to_string(static_cast<int>(frame.param.width)) + "x" +
                                  std::to_string(static_cast<int>(frame.param.height));
                         });

}  // namespace
