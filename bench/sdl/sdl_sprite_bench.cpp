// How many moving, rotating sprites fit in one 60 Hz frame (16.7 ms) with
// the software renderer at 1366x768: once through the engine (nodes, the
// draw list, the batch renderer) and once through a bare loop that computes
// the same quads and sends them straight to SDL_RenderGeometry. Both are
// measured in the same run, interleaved, so a busy machine slows both alike.
//
//   sdl_bench --benchmark_filter=SpritesWithinOneFrame
//
// reports engine_sprites, bare_sprites and their ratio; the per-count
// benchmarks give the frame time of each path at fixed sizes.
//
//   sdl_bench --benchmark_filter=OutOfView
//
// moves the sprites in a band just beyond the right edge of the frame, where
// the renderer draws no pixels and only the vertex work is left: the CPU
// cost each path adds per sprite. At 500, 2,000 and 8,000 sprites it times
// the two paths in pairs of frames, taking turns at going first, and reports
// each path's median frame and engine_over_bare_N. The engine's renderer
// leaves such quads out before SDL sees them; OutOfView turns that off, so
// both paths hand SDL every quad, and OutOfViewLeftOut (which the same
// filter runs too) keeps it on, as the game's host draws.
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "alloc_counter.h"
#include "engine/assets/file_utils.h"
#include "engine/backend/sdl/sdl_backend.h"
#include "engine/runtime/director.h"
#include "engine/runtime/gl_view.h"
#include "engine/scene/layer.h"
#include "engine/scene/scene.h"
#include "engine/scene/sprite.h"

namespace {

using engine::Director;
using engine::Ptr;
using engine::Size;

constexpr int kFrameW = 1366;
constexpr int kFrameH = 768;
constexpr float kSpriteSize = 32.0f;       // points (= pixels here)
constexpr double kFrameBudget = 1.0 / 60;  // seconds
constexpr int kFramesPerSample = 24;

// One sprite's motion, shared by both paths so they draw the same thing.
struct Mover {
  float x, y, vx, vy, angle, spin;
  float minX, maxX;  // the band it bounces in

  void step() {
    x += vx;
    y += vy;
    if (x < minX || x > maxX) vx = -vx;
    if (y < 0 || y > kFrameH) vy = -vy;
    angle += spin;
    if (angle >= 360.0f) angle -= 360.0f;
  }
};

// Where the sprites move: the whole frame, or a band beyond its right edge
// (far enough that no pixel of a turned sprite is drawn; near enough that
// the backend, when it leaves nothing out, hands SDL every quad as the bare
// loop does).
enum class Field { IN_VIEW, OUT_OF_VIEW };

std::vector<Mover> makeMovers(int count, Field field = Field::IN_VIEW) {
  const float minX = field == Field::IN_VIEW ? 0.0f : kFrameW + kSpriteSize;
  const float maxX = field == Field::IN_VIEW ? kFrameW : kFrameW * 1.5f;
  std::vector<Mover> movers;
  movers.reserve(static_cast<size_t>(count));
  uint32_t state = 12345;
  auto next = [&state] {
    state = state * 1664525u + 1013904223u;
    return static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
  };
  for (int i = 0; i < count; ++i) {
    movers.push_back(Mover{minX + next() * (maxX - minX), next() * kFrameH, next() * 4 - 2,
                           next() * 4 - 2, next() * 360, next() * 6 - 3, minX, maxX});
  }
  return movers;
}

// The window, the engine and one 32x32 image, shared by every measurement.
class Stage {
 public:
  Stage() {
    dir_ = std::filesystem::temp_directory_path() /
           ("tellarune_sdl_bench_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir_);
    engine::SdlBackend::Options options;
    options.frameSize = Size(kFrameW, kFrameH);
    options.offscreen = true;
    options.audio = false;
    options.vsync = false;
    backend_ = std::make_unique<engine::SdlBackend>(options);
    backend_->install();
    backend_->open();
    view_ = engine::GLView::create("bench");
    view_->setDesignResolutionSize(kFrameW, kFrameH, engine::ResolutionPolicy::NO_BORDER);
    Director::getInstance()->setOpenGLView(view_);
    writeImage();
    engine::FileUtils::getInstance()->setSearchPaths({dir_.string() + "/"});
    scene_ = engine::Scene::create();
    Director::getInstance()->runWithScene(scene_);
    Director::getInstance()->stepFrame(0);
    bareTexture_ = IMG_LoadTexture(renderer(), (dir_ / "box.png").c_str());
  }

  ~Stage() {
    if (bareTexture_) SDL_DestroyTexture(bareTexture_);
    scene_ = nullptr;
    Director::getInstance()->reset();
    backend_.reset();
    std::filesystem::remove_all(dir_);
  }

  SDL_Renderer* renderer() const { return SDL_GetRenderer(backend_->getWindow()); }
  SDL_Texture* bareTexture() const { return bareTexture_; }
  engine::Scene* scene() const { return scene_.get(); }
  engine::SdlBackend& backend() { return *backend_; }

 private:
  void writeImage() const {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 32, 32, 32, SDL_PIXELFORMAT_RGBA32);
    auto* px = static_cast<uint8_t*>(s->pixels);
    for (int y = 0; y < 32; ++y) {
      for (int x = 0; x < 32; ++x) {
        uint8_t* p = px + y * s->pitch + x * 4;
        const bool edge = x < 3 || y < 3 || x > 28 || y > 28;
        p[0] = edge ? 90 : 200;
        p[1] = edge ? 50 : 140;
        p[2] = edge ? 20 : 60;
        p[3] = (x + y) % 7 == 0 ? 0 : 255;  // some transparent pixels to blend
      }
    }
    IMG_SavePNG(s, (dir_ / "box.png").c_str());
    SDL_FreeSurface(s);
  }

  std::filesystem::path dir_;
  std::unique_ptr<engine::SdlBackend> backend_;
  Ptr<engine::GLView> view_;
  Ptr<engine::Scene> scene_;
  SDL_Texture* bareTexture_ = nullptr;
};

Stage& stage() {
  static Stage s;
  return s;
}

// The engine path: one sprite node per mover, moved and turned through the
// node interface, drawn by the Director's frame.
class EngineSprites {
 public:
  explicit EngineSprites(int count, Field field = Field::IN_VIEW)
      : movers_(makeMovers(count, field)) {
    layer_ = engine::Layer::create();
    for (const Mover& m : movers_) {
      Ptr<engine::Sprite> sprite = engine::Sprite::create("box.png");
      sprite->setPosition(m.x, m.y);
      layer_->addChild(sprite.get());
      sprites_.push_back(sprite.get());
    }
    stage().scene()->addChild(layer_.get());
  }
  ~EngineSprites() { layer_->removeFromParent(); }

  void frame() {
    for (size_t i = 0; i < movers_.size(); ++i) {
      movers_[i].step();
      sprites_[i]->setPosition(movers_[i].x, movers_[i].y);
      sprites_[i]->setRotation(movers_[i].angle);
    }
    Director::getInstance()->stepFrame(kFrameBudget);
  }

 private:
  std::vector<Mover> movers_;
  Ptr<engine::Layer> layer_;
  std::vector<engine::Sprite*> sprites_;
};

// The bare path: the same quads, computed here and sent in one call.
class BareSprites {
 public:
  explicit BareSprites(int count, Field field = Field::IN_VIEW)
      : movers_(makeMovers(count, field)),
        vertices_(static_cast<size_t>(count) * 4),
        indices_(static_cast<size_t>(count) * 6) {
    for (int q = 0; q < count; ++q) {
      int* idx = &indices_[static_cast<size_t>(q) * 6];
      const int b = q * 4;
      idx[0] = b;
      idx[1] = b + 1;
      idx[2] = b + 2;
      idx[3] = b + 1;
      idx[4] = b + 3;
      idx[5] = b + 2;
    }
  }

  void frame() {
    SDL_Renderer* r = stage().renderer();
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    constexpr float h = kSpriteSize / 2;
    constexpr float cornersX[4] = {-h, h, -h, h};
    constexpr float cornersY[4] = {-h, -h, h, h};
    constexpr float u[4] = {0, 1, 0, 1};
    constexpr float v[4] = {1, 1, 0, 0};
    for (size_t i = 0; i < movers_.size(); ++i) {
      Mover& m = movers_[i];
      m.step();
      // Clockwise in y-up design space, then y flipped to the window.
      const float rad = -m.angle * std::numbers::pi_v<float> / 180.0f;
      const float c = std::cos(rad), s = std::sin(rad);
      SDL_Vertex* out = &vertices_[i * 4];
      for (int k = 0; k < 4; ++k) {
        const float px = m.x + cornersX[k] * c - cornersY[k] * s;
        const float py = m.y + cornersX[k] * s + cornersY[k] * c;
        out[k].position = SDL_FPoint{px, kFrameH - py};
        out[k].color = SDL_Color{255, 255, 255, 255};
        out[k].tex_coord = SDL_FPoint{u[k], v[k]};
      }
    }
    SDL_SetTextureBlendMode(stage().bareTexture(), SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(r, stage().bareTexture(), vertices_.data(),
                       static_cast<int>(vertices_.size()), indices_.data(),
                       static_cast<int>(indices_.size()));
    SDL_RenderPresent(r);
  }

 private:
  std::vector<Mover> movers_;
  std::vector<SDL_Vertex> vertices_;
  std::vector<int> indices_;
};

double now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double median(std::vector<double> times) {
  std::nth_element(times.begin(), times.begin() + static_cast<long>(times.size() / 2), times.end());
  return times[times.size() / 2];
}

// The median frame time of a few frames, after one warm-up frame.
template <typename Path>
double medianFrame(Path& path) {
  path.frame();
  std::vector<double> times;
  for (int i = 0; i < kFramesPerSample; ++i) {
    const double t0 = now();
    path.frame();
    times.push_back(now() - t0);
  }
  std::nth_element(times.begin(), times.begin() + kFramesPerSample / 2, times.end());
  return times[kFramesPerSample / 2];
}

template <typename Path>
bool fits(int count) {
  Path path(count);
  return medianFrame(path) <= kFrameBudget;
}

// The largest count that still fits the budget: doubling, then bisection.
template <typename Path>
int largestWithinBudget() {
  int low = 0, high = 256;
  while (fits<Path>(high)) {
    low = high;
    high *= 2;
  }
  while (high - low > std::max(16, low / 100)) {
    const int mid = (low + high) / 2;
    (fits<Path>(mid) ? low : high) = mid;
  }
  return low;
}

void SpritesWithinOneFrame(benchmark::State& state) {
  stage();
  int engineCount = 0, bareCount = 0;
  for (auto _ : state) {
    // Alternate which path goes first, so neither always gets a warmer cache.
    bareCount = largestWithinBudget<BareSprites>();
    engineCount = largestWithinBudget<EngineSprites>();
  }
  state.counters["engine_sprites"] = engineCount;
  state.counters["bare_sprites"] = bareCount;
  state.counters["engine_over_bare"] =
      bareCount > 0 ? static_cast<double>(engineCount) / bareCount : 0.0;
}
BENCHMARK(SpritesWithinOneFrame)->Iterations(1)->Unit(benchmark::kSecond);

// Both paths at one size, out of view: frames timed in pairs, the path that
// goes first alternating, so that a busy machine slows both alike. With
// `leaveOut`, the engine's renderer leaves out the quads beyond the frame
// as the game's host does; without, they reach SDL as the bare loop's do.
void timeOutOfView(benchmark::State& state, bool leaveOut) {
  stage().backend().setLeaveOutUnseen(leaveOut);
  constexpr int kCounts[] = {500, 2000, 8000};
  constexpr int kPairs = 61;
  for (auto _ : state) {
    for (int count : kCounts) {
      EngineSprites engineSprites(count, Field::OUT_OF_VIEW);
      BareSprites bareSprites(count, Field::OUT_OF_VIEW);
      for (int i = 0; i < 3; ++i) {  // warm both
        engineSprites.frame();
        bareSprites.frame();
      }
      std::vector<double> engineTimes, bareTimes;
      auto timeOne = [](auto& path, std::vector<double>& times) {
        const double t0 = now();
        path.frame();
        times.push_back(now() - t0);
      };
      for (int pair = 0; pair < kPairs; ++pair) {
        if (pair % 2 == 0) {
          timeOne(engineSprites, engineTimes);
          timeOne(bareSprites, bareTimes);
        } else {
          timeOne(bareSprites, bareTimes);
          timeOne(engineSprites, engineTimes);
        }
      }
      const double engineMedian = median(engineTimes);
      const double bareMedian = median(bareTimes);
      const std::string n = std::to_string(count);
      state.counters["engine_us_" + n] = engineMedian * 1e6;
      state.counters["bare_us_" + n] = bareMedian * 1e6;
      state.counters["engine_over_bare_" + n] = engineMedian / bareMedian;
    }
  }
  stage().backend().setLeaveOutUnseen(true);
}

// The vertex work of each path: every quad reaches SDL.
void OutOfView(benchmark::State& state) {
  timeOutOfView(state, false);
}
BENCHMARK(OutOfView)->Iterations(1)->Unit(benchmark::kSecond);

// As the game's host draws: the engine's quads beyond the frame never reach
// SDL (the bare loop's still do).
void OutOfViewLeftOut(benchmark::State& state) {
  timeOutOfView(state, true);
}
BENCHMARK(OutOfViewLeftOut)->Iterations(1)->Unit(benchmark::kSecond);

void EngineFrame(benchmark::State& state) {
  stage();
  EngineSprites path(static_cast<int>(state.range(0)));
  path.frame();
  const uint64_t before = bench::allocationCount();
  for (auto _ : state) path.frame();
  state.counters["allocs_per_frame"] = static_cast<double>(bench::allocationCount() - before) /
                                       static_cast<double>(state.iterations());
  state.counters["draw_calls"] = static_cast<double>(stage().backend().lastDrawCalls());
}
BENCHMARK(EngineFrame)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);

void BareFrame(benchmark::State& state) {
  stage();
  BareSprites path(static_cast<int>(state.range(0)));
  path.frame();
  for (auto _ : state) path.frame();
}
BENCHMARK(BareFrame)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);

}  // namespace
