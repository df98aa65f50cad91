/*
 * Turns each input callback into one record() call, filling the values a kind does not use with 0:
 * a touch has no third value, acceleration has no id, and a lifecycle change carries nothing but
 * its kind.
 */
#include "sdl_recording_tap.h"

#include "replay_recorder.h"

void SdlRecordingTap::touch(Phase phase, int id, const engine::Vec2& at) {
  Replay::Kind kind = Replay::Kind::DOWN;
  switch (phase) {
    case Phase::BEGAN:
      kind = Replay::Kind::DOWN;
      break;
    case Phase::MOVED:
      kind = Replay::Kind::MOVE;
      break;
    case Phase::ENDED:
      kind = Replay::Kind::UP;
      break;
    case Phase::CANCELLED:
      kind = Replay::Kind::CANCEL;
      break;
  }
  recorder_.record(kind, id, at.x, at.y, 0);
}

void SdlRecordingTap::acceleration(double x, double y, double z) {
  recorder_.record(Replay::Kind::ACCEL, 0, x, y, z);
}

void SdlRecordingTap::lifecycle(bool background) {
  recorder_.record(background ? Replay::Kind::BACKGROUND : Replay::Kind::FOREGROUND, 0, 0, 0, 0);
}
