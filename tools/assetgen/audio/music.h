// The two music loops, synthesised from a small score: stereo, seamless
// (notes that ring past the end wrap round to the start), with the loop
// point eased to silence so a decoder's padding cannot click.
#pragma once

#include "audio/synth.h"

namespace assetgen {

struct StereoTrack {
  Samples left, right;
  double seconds() const { return static_cast<double>(left.size()) / kSampleRate; }
};

StereoTrack runMusic();   // "background.mp3": upbeat, 150 BPM, 60 bars (96 s)
StereoTrack menuMusic();  // "background_mainmenu.mp3": calm, 90 BPM, 36 bars (96 s)

}  // namespace assetgen
