/*
 * Sends fatal errors to one replaceable, process-wide handler; while none is installed, the
 * default prints to stderr and aborts.
 */
#include "engine/core/assert.h"

#include <cstdio>
#include <cstdlib>

namespace engine {
namespace {

void defaultHandler(const char* file, int line, const std::string& message) {
  std::fprintf(stderr, "fatal: %s (%s:%d)\n", message.c_str(), file, line);
  // Flushed first because abort need not flush open streams.
  std::fflush(stderr);
  std::abort();
}

AssertHandler gHandler = nullptr;  // engine singleton: the installed handler

}  // namespace

void setAssertHandler(AssertHandler handler) { gHandler = handler; }
AssertHandler getAssertHandler() { return gHandler ? gHandler : &defaultHandler; }

void fatalError(const char* file, int line, const std::string& message) {
  getAssertHandler()(file, line, message);
}

}  // namespace engine
