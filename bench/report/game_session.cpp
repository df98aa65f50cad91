/*
 * Puts the backend, data folder, asset path and both overrides in place before launching the game,
 * then steps it; the settings close in the destructor's body, before the members, scratch folder
 * included, are destroyed.
 */
#include "game_session.h"

#include "engine/assets/file_utils.h"
#include "engine/services/settings.h"
#include "game/game_layer.h"

GameSession::GameSession(const engine::Size& frameSize, GameApplication::FirstScene first,
                         long seed)
    : backend_(frameSize) {
  backend_.install();
  engine::Settings::getInstance()->setDataDirectory(store_.path());
  engine::FileUtils::getInstance()->setSearchPaths({std::string(TELLARUNE_ASSET_DIR) + "/"});
  GameLayer::setSeedOverride(seed);
  GameApplication::setFirstSceneOverride(first);
  application_.launch();
}

GameSession::~GameSession() {
  engine::Settings::getInstance()->close();
}

void GameSession::step() {
  backend_.stepFrame(kFrame);
}
