#pragma once

#include <functional>
#include <string>

namespace engine {

enum class LogPriority { VERBOSE, DEBUG, INFO, WARN, ERROR };

// Writes one line with a priority and a tag (stderr on desktop, as
// "D/tag: message").
void logMessage(LogPriority priority, const char* tag, const std::string& message);
// printf-style.
void logPrint(LogPriority priority, const char* tag, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

// Tests capture lines by installing a sink; nullptr restores stderr.
using LogSink =
    std::function<void(LogPriority, const std::string& tag, const std::string& message)>;
void setLogSink(LogSink sink);

}  // namespace engine
