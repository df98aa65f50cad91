#pragma once

// What the fuzz targets share: a scratch folder (in memory under /dev/shm
// when there is one), files written into it, a headless engine with a
// running scene, and a fatal-error handler that returns, so that the code
// after each fatal error ("something defined") runs under the fuzzer too.

#include <cstdint>
#include <string>
#include <string_view>

namespace fuzz {

// This process's scratch folder, created on first use and removed at exit.
const std::string& scratchDir();
// A folder below it (created), with a trailing '/'.
std::string scratchSubdir(const std::string& name);
void writeFile(const std::string& path, std::string_view data);
void removeFolderContents(const std::string& folder);

// The first 24 bytes of a PNG (signature and IHDR size): all the headless
// backend reads of an image.
std::string pngHeader(uint32_t width, uint32_t height);

// Installs, once per process, the headless backend (1366 x 768 frame and
// design), a running scene, and the returning fatal handler.
void installHeadlessEngine();

// True when TELLARUNE_FUZZ_VERBOSE is set: engine messages go to stderr.
bool verbose();

// Fatal errors reported since the last resetFatalErrors().
int fatalErrorCount();
const std::string& lastFatalError();
void resetFatalErrors();

// Stops the process with a report when a property the target checks is
// broken (libFuzzer then saves the input).
[[noreturn]] void fail(const std::string& what);

}  // namespace fuzz
