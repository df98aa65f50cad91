#pragma once

// The game's native entry point, called once by the host's start-up code on
// the main thread: it writes one debug line under the tag "main" and makes
// the one GameApplication, which the engine keeps for the life of the
// process. The host then launches and runs the application through the
// engine (engine::Application::getInstance()->run()).
void tellaruneNativeInit();
