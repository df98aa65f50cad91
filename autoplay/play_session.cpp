/*
 * Drives the game one turn at a time until a limit, a failure, a closed backend or the Director
 * ends it. Each turn fixes its time step, polls the backend, delivers the replay's events for that
 * frame, lets the bot act, then steps the Director. Replayed and bot input share one sink: the
 * recorder if there is one, otherwise the engine. The frame counter ties it together, indexing the
 * replay's steps and events and labelling recorded frames.
 */
#include "play_session.h"

#include <algorithm>

#include "app/scene_router.h"
#include "autoplay.h"
#include "draw_digest.h"
#include "engine/backend/backend.h"
#include "engine/runtime/director.h"
#include "engine/scene/scene.h"
#include "game/game_layer.h"
#include "replay_recorder.h"

namespace {
constexpr double kMaxDt = 0.05;  // seconds, as the Director clamps
}  // namespace

PlaySession::PlaySession(engine::Backend& backend, Options options)
    : backend_(backend), options_(std::move(options)) {}

uint64_t PlaySession::run() {
  while (turn()) {
  }
  return frame_;
}

bool PlaySession::turn() {
  engine::Director* director = engine::Director::getInstance();
  if (director->isEnded()) return false;
  if (options_.frameLimit > 0 && frame_ >= options_.frameLimit) return false;
  const Replay* replay = options_.replay;
  if (replay && frame_ >= replay->length()) return false;
  // A recording that cannot be written is not worth playing on for.
  if (options_.recorder && options_.recorder->failed()) return false;

  const double dt = nextDt();
  // Must precede polling and all input, so that the recorder knows the frame before its first
  // event arrives.
  if (options_.recorder) options_.recorder->beginFrame(frame_, dt);
  if (!backend_.pollEvents()) return false;
  InputSink& input = options_.recorder ? static_cast<InputSink&>(*options_.recorder)
                                       : static_cast<InputSink&>(engineInput_);
  if (replay) {
    const std::vector<Replay::Event>& events = replay->events;
    // Events must be sorted by frame. With frames 3, 3, 7, turn 3 delivers two and the index waits
    // at the third until turn 7; an event already past would block all later ones.
    while (nextEvent_ < events.size() && events[nextEvent_].frame == frame_) {
      deliver(events[nextEvent_++]);
    }
  }
  if (options_.autoplay) options_.autoplay->beforeFrame(input);

  // Read after input, which may pause or resume the app. A turn without a step still counts, so
  // the bot's countdown to foreground and the replay's frame numbers keep advancing.
  wasAnimating_ = director->isAnimating();
  if (wasAnimating_) director->stepFrame(dt);
  ++frame_;
  if (options_.recorder || replay) notePlayedFrame();
  const bool more = !options_.afterFrame || options_.afterFrame(frame_);
  if (options_.paced && !options_.fixedClock)
    backend_.waitForNextFrame(director->getAnimationInterval());
  return more && !director->isEnded();
}

double PlaySession::nextDt() {
  if (options_.replay) return options_.replay->dtAt(frame_);
  if (options_.fixedClock) return kFixedFrame;
  const double now = backend_.getTime();
  // After a turn that was not stepped, the time away is not played. Otherwise a 0.2 s hitch yields
  // 0.05, and a clock running backwards yields 0.
  const bool restart = frame_ == 0 || !wasAnimating_;
  const double dt = restart ? 0.0 : std::min(now - lastTime_, kMaxDt);
  lastTime_ = now;
  return std::max(dt, 0.0);
}

void PlaySession::deliver(const Replay::Event& e) {
  InputSink& input = options_.recorder ? static_cast<InputSink&>(*options_.recorder)
                                       : static_cast<InputSink&>(engineInput_);
  const engine::Vec2 at(static_cast<float>(e.x), static_cast<float>(e.y));
  switch (e.kind) {
    case Replay::Kind::DOWN:
      input.touchDown(e.id, at);
      break;
    case Replay::Kind::MOVE:
      input.touchMove(e.id, at);
      break;
    case Replay::Kind::UP:
      input.touchUp(e.id, at);
      break;
    case Replay::Kind::CANCEL:
      input.touchCancel(e.id, at);
      break;
    case Replay::Kind::ACCEL:
      input.accelerate(e.x, e.y, e.z);
      break;
    case Replay::Kind::BACKGROUND:
      input.background();
      break;
    case Replay::Kind::FOREGROUND:
      input.foreground();
      break;
  }
}

void PlaySession::notePlayedFrame() {
  if (options_.recorder) options_.recorder->framePlayed();
  const GameLayer* layer = SceneRouter::runningGameLayer();
  playedScore_ = layer ? layer->getScore() : 0;
  playedState_ = layer ? static_cast<int>(layer->getState()) : -1;
}

// Score and state date from the last noted frame, but the digest reads the draw list as it is now.
Replay::Ending PlaySession::ending() const {
  Replay::Ending e;
  e.present = true;
  e.frames = frame_;
  e.score = playedScore_;
  e.state = playedState_;
  e.digest = DrawDigest::of(engine::Director::getInstance()->getDrawList());
  return e;
}
