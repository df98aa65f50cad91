#include "app/native_entry.h"

#include "app/game_application.h"
#include "engine/runtime/log.h"

void tellaruneNativeInit() {
  engine::logMessage(engine::LogPriority::DEBUG, "main", "tellaruneNativeInit");
  // The engine holds the application from here on; it is never destroyed.
  new GameApplication();
}
