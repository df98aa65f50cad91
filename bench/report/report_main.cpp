// report_bench: the measurements behind README's performance figures that
// no benchmark of its own takes. Each mode prints "name key=value ..." lines
// on stdout for scripts/perf_report.sh.
//
//   report_bench screens          draw calls per frame on every screen
//   report_bench run [CHUNKS N]   headless frames per second and allocations
//   report_bench launch HOST [R]  start to first frame, R runs per folder
//   report_bench memory HOST [N]  peak resident memory per folder, N frames
//   report_bench faults HOST [N]  the host's system time and minor page
//                                 faults per frame once it runs steadily:
//                                 the growth from N/2 to N frames
//   report_bench combos SEED N     chances at a combo the placed enemies
//                                 offer in N frames of the bot's play, by
//                                 level, and the combos the bot makes
//   report_bench textures FOLDER  the pictures a tour of every screen keeps
//                                 loaded, and their decoded size
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/game_application.h"
#include "combo_chances.h"
#include "engine/assets/file_utils.h"
#include "engine/assets/texture2d.h"
#include "engine/assets/texture_cache.h"
#include "engine/core/ref_pool.h"
#include "engine/core/size.h"
#include "engine/runtime/director.h"
#include "game_session.h"
#include "headless_run.h"
#include "host_probe.h"
#include "screen_tour.h"

namespace {

constexpr long kSeed = 7;
const engine::Size kIpadFrame(1366, 768);  // the host's default window

// A window for each asset folder: its height picks the folder.
struct FolderWindow {
  const char* folder;
  const char* window;
};
constexpr FolderWindow kFolders[] = {
    {"iphone", "683x384"},
    {"ipad", "1366x768"},
    {"ipadhd", "2732x1536"},
};

int fail(const std::string& what) {
  std::fprintf(stderr, "report_bench: %s\n", what.c_str());
  return 1;
}

int argOr(const std::vector<std::string>& args, size_t index, int fallback) {
  return index < args.size() ? std::atoi(args[index].c_str()) : fallback;
}

int reportScreens() {
  GameSession session(kIpadFrame, GameApplication::FirstScene::DEFAULT, kSeed);
  ScreenTour tour(session);
  std::string error;
  if (!tour.run(error)) return fail(error);
  for (size_t i = 0; i < ScreenTour::kScreens; ++i) {
    const auto screen = static_cast<ScreenTour::Screen>(i);
    const ScreenTour::Tally& t = tour.tally(screen);
    if (t.frames == 0) continue;
    std::printf("screen %s frames=%llu mean=%.2f max=%zu max_quads=%zu\n",
                ScreenTour::nameOf(screen), static_cast<unsigned long long>(t.frames),
                static_cast<double>(t.drawCalls) / static_cast<double>(t.frames), t.mostDrawCalls,
                t.mostQuads);
  }
  const ScreenTour::RunContents& c = tour.runContents();
  std::printf(
      "run_contents frames=%llu enemies=%llu coins=%llu powerups=%llu static=%llu "
      "guest_form=%llu\n",
      static_cast<unsigned long long>(tour.tally(ScreenTour::Screen::RUN).frames),
      static_cast<unsigned long long>(c.withEnemies), static_cast<unsigned long long>(c.withCoins),
      static_cast<unsigned long long>(c.withPowerUps),
      static_cast<unsigned long long>(c.withStatic),
      static_cast<unsigned long long>(c.withGuestForm));
  std::printf("busiest_run_frame\n%s", tour.busiestRunFrame().c_str());
  return 0;
}

const FolderWindow* folderNamed(const std::string& name) {
  for (const FolderWindow& f : kFolders) {
    if (name == f.folder) return &f;
  }
  return nullptr;
}

engine::Size frameOf(const FolderWindow& f) {
  int w = 0, h = 0;
  std::sscanf(f.window, "%dx%d", &w, &h);
  return engine::Size(static_cast<float>(w), static_cast<float>(h));
}

// Every picture of the folder that the tour left in the texture cache, at
// four bytes a pixel as the renderer holds it.
int reportTextures(const std::vector<std::string>& args) {
  const FolderWindow* f = args.empty() ? nullptr : folderNamed(args[0]);
  if (f == nullptr) return fail("textures needs a folder: iphone, ipad or ipadhd");
  GameSession session(frameOf(*f), GameApplication::FirstScene::DEFAULT, kSeed);
  ScreenTour tour(session);
  std::string error;
  if (!tour.run(error)) return fail(error);
  const std::filesystem::path folder = std::filesystem::path(TELLARUNE_ASSET_DIR) / f->folder;
  engine::TextureCache* cache = engine::Director::getInstance()->getTextureCache();
  double total = 0;
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() != ".png") continue;
    const std::string path = entry.path().lexically_normal().string();
    const engine::Texture2D* texture = cache->getTextureForKey(path);
    if (texture == nullptr) texture = cache->getTextureForKey(entry.path().string());
    if (texture == nullptr) continue;
    const double mb = 4.0 * texture->getPixelsWide() * texture->getPixelsHigh() / (1024.0 * 1024.0);
    total += mb;
    ++count;
    std::printf("texture folder=%s file=%s size=%dx%d mb=%.1f\n", f->folder,
                entry.path().filename().c_str(), texture->getPixelsWide(), texture->getPixelsHigh(),
                mb);
  }
  std::printf("textures folder=%s count=%d mb=%.1f\n", f->folder, count, total);
  return 0;
}

int reportRun(const std::vector<std::string>& args) {
  const int chunks = std::max(1, argOr(args, 0, 5));
  const int frames = std::max(1, argOr(args, 1, 20000));
  GameSession session(kIpadFrame, GameApplication::FirstScene::GAME, kSeed);
  HeadlessRun run(session);
  HeadlessRun::Result r;
  std::string error;
  if (!run.measure(chunks, frames, r, error)) return fail(error);
  std::printf(
      "headless frames=%llu playing=%.2f fps=%.0f slowest_chunk=%.0f fastest_chunk=%.0f "
      "with_bot_fps=%.0f play_frame_us=%.2f\n",
      static_cast<unsigned long long>(r.frames), r.playingShare, r.framesPerSecond,
      r.slowestChunkRate, r.fastestChunkRate, r.withBotFramesPerSecond, r.meanFrameMicros);
  std::printf(
      "allocations frames=%llu allocating_frames=%llu allocations=%llu kill_frames=%llu "
      "best_write_frames=%llu unexplained_frames=%llu unexplained_allocations=%llu\n",
      static_cast<unsigned long long>(r.frames),
      static_cast<unsigned long long>(r.allocatingFrames),
      static_cast<unsigned long long>(r.allocations), static_cast<unsigned long long>(r.killFrames),
      static_cast<unsigned long long>(r.bestWriteFrames),
      static_cast<unsigned long long>(r.unexplainedFrames),
      static_cast<unsigned long long>(r.unexplainedAllocations));
  return 0;
}

int reportLaunch(const std::vector<std::string>& args) {
  if (args.empty()) return fail("launch needs the host program");
  const HostProbe probe(args[0]);
  const int runs = std::max(1, argOr(args, 1, 7));
  for (const FolderWindow& f : kFolders) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
      HostProbe::Launch launch;
      std::string error;
      if (!probe.run({"--offscreen", "--window", f.window, "--frames", "1"}, launch, error)) {
        return fail(error);
      }
      times.push_back(launch.firstFrameMillis);
    }
    std::sort(times.begin(), times.end());
    std::printf("launch folder=%s window=%s runs=%d median_ms=%.1f min_ms=%.1f max_ms=%.1f\n",
                f.folder, f.window, runs, times[times.size() / 2], times.front(), times.back());
  }
  return 0;
}

int reportMemory(const std::vector<std::string>& args) {
  if (args.empty()) return fail("memory needs the host program");
  const HostProbe probe(args[0]);
  const std::string frames = std::to_string(std::max(1, argOr(args, 1, 1500)));
  for (const FolderWindow& f : kFolders) {
    // Loading, the title screen, the static and a run played by the bot: every
    // picture the game shows has been loaded by then.
    HostProbe::Launch launch;
    std::string error;
    if (!probe.run({"--offscreen", "--window", f.window, "--autoplay", "--seed",
                    std::to_string(kSeed), "--frames", frames},
                   launch, error)) {
      return fail(error);
    }
    std::printf("memory folder=%s window=%s frames=%s peak_mb=%.1f\n", f.folder, f.window,
                frames.c_str(), static_cast<double>(launch.peakResidentKb) / 1024.0);
  }
  return 0;
}

// The cost of the host's own frames in the kernel: a run of N frames less a
// run of N/2, so that loading and start-up drop out of the difference.
int reportFaults(const std::vector<std::string>& args) {
  if (args.empty()) return fail("faults needs the host program");
  const HostProbe probe(args[0]);
  const int frames = std::max(2, argOr(args, 1, 1200));
  const char* windows[] = {"683x384", "1366x768", "2048x1536"};
  for (const char* window : windows) {
    HostProbe::Launch shortRun, longRun;
    std::string error;
    const auto run = [&](int n, HostProbe::Launch& out) {
      return probe.run({"--offscreen", "--window", window, "--autoplay", "--seed",
                        std::to_string(kSeed), "--frames", std::to_string(n)},
                       out, error);
    };
    if (!run(frames / 2, shortRun) || !run(frames, longRun)) return fail(error);
    const double steadyFrames = frames - frames / 2;
    std::printf(
        "faults window=%s frames=%d sys_ms_per_frame=%.3f faults_per_frame=%.1f "
        "total_faults=%ld total_sys_s=%.2f\n",
        window, frames, 1000.0 * (longRun.systemSeconds - shortRun.systemSeconds) / steadyFrames,
        static_cast<double>(longRun.minorFaults - shortRun.minorFaults) / steadyFrames,
        longRun.minorFaults, longRun.systemSeconds);
  }
  return 0;
}

}  // namespace

int reportCombos(const std::vector<std::string>& args) {
  const long seed = argOr(args, 0, static_cast<int>(kSeed));
  GameSession session(kIpadFrame, GameApplication::FirstScene::GAME, seed);
  ComboChances chances(session);
  ComboChances::Result r;
  if (!chances.measure(argOr(args, 1, 60 * 60 * 10), r))
    return fail("the game scene never came up");
  for (size_t level = 0; level < r.levels.size(); ++level) {
    const ComboChances::Level& l = r.levels[level];
    std::printf("combos_level seed=%ld level=%zu seconds=%.1f deployed=%llu chances=%llu\n", seed,
                level, l.playSeconds, static_cast<unsigned long long>(l.deployed),
                static_cast<unsigned long long>(l.chances));
  }
  std::printf("combos seed=%ld runs=%llu stomps=%llu combos=%llu\n", seed,
              static_cast<unsigned long long>(r.runs), static_cast<unsigned long long>(r.stomps),
              static_cast<unsigned long long>(r.combos));
  return 0;
}

int main(int argc, char** argv) {
  // The allocation trace keeps the stack of each operator new: the engine's
  // objects must come through it too.
  engine::RefPool::takeEverythingFromTheHeap();
  const std::vector<std::string> all(argv + 1, argv + argc);
  if (all.empty()) return fail("which report? screens, run, launch HOST or memory HOST");
  const std::string mode = all[0];
  const std::vector<std::string> args(all.begin() + 1, all.end());
  if (mode == "screens") return reportScreens();
  if (mode == "run") return reportRun(args);
  if (mode == "launch") return reportLaunch(args);
  if (mode == "memory") return reportMemory(args);
  if (mode == "textures") return reportTextures(args);
  if (mode == "combos") return reportCombos(args);
  if (mode == "faults") return reportFaults(args);
  return fail("unknown report '" + mode + "'");
}
