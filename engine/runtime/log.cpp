/*
 * Sends each message to the installed sink, or to stderr when there is none; printf-style calls
 * format their text first.
 */
#include "engine/runtime/log.h"

#include <cstdarg>
#include <cstdio>
#include <utility>

namespace engine {

namespace {

// Built on first use, so even static initialisers elsewhere can log.
LogSink& sink() {
  static LogSink installed;
  return installed;
}

char priorityLetter(LogPriority priority) {
  switch (priority) {
    case LogPriority::VERBOSE:
      return 'V';
    case LogPriority::DEBUG:
      return 'D';
    case LogPriority::INFO:
      return 'I';
    case LogPriority::WARN:
      return 'W';
    case LogPriority::ERROR:
      return 'E';
  }
  return '?';
}

}  // namespace

void logMessage(LogPriority priority, const char* tag, const std::string& message) {
  if (sink()) {
    sink()(priority, tag, message);
    return;
  }
  std::fprintf(stderr, "%c/%s: %s\n", priorityLetter(priority), tag, message.c_str());
}

void logPrint(LogPriority priority, const char* tag, const char* format, ...) {
  va_list args;
  va_start(args, format);
  // Measuring uses up a va_list, so it gets a copy and args stays fresh for writing.
  va_list copy;
  va_copy(copy, args);
  const int length = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string message(length > 0 ? static_cast<size_t>(length) : 0, '\0');
  // Counts the terminator too: "abc" has size 3 but vsnprintf needs 4, or it drops the c.
  if (length > 0) std::vsnprintf(message.data(), message.size() + 1, format, args);
  va_end(args);
  logMessage(priority, tag, message);
}

void setLogSink(LogSink newSink) {
  sink() = std::move(newSink);
}

}  // namespace engine
