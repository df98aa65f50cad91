// Particle plists on any bytes, next to the images the seeds name. A
// refused file is a fatal error with a message naming it and no system; an
// accepted one runs in the scene for 40 frames (emitting, stopped, reset)
// and draws only finite quads, at most its pool of particles.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/assets/texture_cache.h"
#include "engine/runtime/director.h"
#include "engine/scene/draw_list.h"
#include "engine/scene/particle_system.h"
#include "engine/scene/scene.h"
#include "fuzz_support.h"

namespace {

using namespace engine;

const std::string& plistPath() {
  static const std::string path = [] {
    fuzz::installHeadlessEngine();
    const std::string folder = fuzz::scratchSubdir("particles");
    // The images the seeds name.
    for (const char* image : {"particle_texture.png", "particle.png", "spark.png"}) {
      fuzz::writeFile(folder + image, fuzz::pngHeader(32, 32));
    }
    return folder + "fuzz.plist";
  }();
  return path;
}

void checkDrawList(const ParticleSystem& system) {
  const DrawList& list = Director::getInstance()->getDrawList();
  if (list.size() > system.getTotalParticles()) fuzz::fail("more quads than the particle pool");
  for (const DrawQuad& quad : list.quads()) {
    for (const Vertex& v : quad.corners) {
      if (!std::isfinite(v.position.x) || !std::isfinite(v.position.y)) {
        fuzz::fail("a particle drawn at a non-finite position");
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& path = plistPath();
  Director* director = Director::getInstance();
  director->getTextureCache()->removeAllTextures();
  fuzz::resetFatalErrors();
  fuzz::writeFile(path, std::string_view(reinterpret_cast<const char*>(data), size));

  Ptr<ParticleSystem> system = ParticleSystem::create(path);
  if (fuzz::fatalErrorCount() != 0) {
    if (system) fuzz::fail("a system from a refused file: " + fuzz::lastFatalError());
    if (fuzz::lastFatalError().find("fuzz.plist") == std::string::npos) {
      fuzz::fail("a refusal without the file's name: " + fuzz::lastFatalError());
    }
    return 0;
  }
  if (!system) fuzz::fail("no system and no fatal error");
  system->setPosition(683, 384);
  director->getRunningScene()->addChild(system);
  for (int frame = 0; frame < 40; ++frame) {
    if (frame == 20) system->stopSystem();
    if (frame == 30) system->resetSystem();
    director->stepFrame(1.0 / 60.0);
    if (system->getParticleCount() > system->getTotalParticles())
      fuzz::fail("particles beyond the pool");
    checkDrawList(*system);
  }
  system->removeFromParent();
  if (fuzz::fatalErrorCount() != 0)
    fuzz::fail("fatal error while running: " + fuzz::lastFatalError());
  return 0;
}
