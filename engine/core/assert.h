#pragma once

#include <string>

namespace engine {

// What happens when an engine assertion or a fatal error fires. The default
// handler prints the message and aborts; tests install one that throws.
using AssertHandler = void (*)(const char* file, int line, const std::string& message);

void setAssertHandler(AssertHandler handler);  // nullptr restores the default
AssertHandler getAssertHandler();

// Reports a fatal error through the handler. Does not return unless a test's
// handler returns (then the caller must do something defined).
void fatalError(const char* file, int line, const std::string& message);

}  // namespace engine

#define ENGINE_ASSERT(cond, msg)                                                      \
  do {                                                                                \
    if (!(cond)) ::engine::fatalError(__FILE__, __LINE__, std::string("assertion failed: ") + (msg)); \
  } while (false)

#define ENGINE_FATAL(msg) ::engine::fatalError(__FILE__, __LINE__, (msg))
