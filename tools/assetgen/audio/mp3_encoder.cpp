/*
 * Drives LAME through one whole encode: configure, convert the floats to 16-bit, encode, flush,
 * then patch the tag into the first frame. Each call opens its own encoder and closes it before
 * returning or reporting a LAME error, so calls share nothing but the two settings.
 */
#include "audio/mp3_encoder.h"

#include <lame/lame.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace assetgen {

std::vector<uint8_t> Mp3Encoder::encode(const Samples& left, const Samples& right) const {
  lame_global_flags* gfp = lame_init();
  if (!gfp) throw std::runtime_error("lame_init failed");
  lame_set_in_samplerate(gfp, kSampleRate);
  lame_set_out_samplerate(gfp, rate_);
  lame_set_num_channels(gfp, 2);
  lame_set_mode(gfp, JOINT_STEREO);
  lame_set_brate(gfp, kbps_);
  lame_set_VBR(gfp, vbr_off);
  lame_set_quality(gfp, 5);
  lame_set_write_id3tag_automatic(gfp, 0);
  lame_set_bWriteVbrTag(gfp, 1);
  if (lame_init_params(gfp) < 0) {
    lame_close(gfp);
    throw std::runtime_error("lame_init_params failed");
  }
  // The longer channel loses its surplus samples.
  const size_t n = std::min(left.size(), right.size());
  std::vector<short> l(n), r(n);
  for (size_t i = 0; i < n; ++i) {
    // Clamping first keeps overshoots from wrapping; 1.0 becomes 32767 and -1.0 becomes -32767.
    l[i] = static_cast<short>(std::lround(std::clamp(left[i], -1.0f, 1.0f) * 32767.0f));
    r[i] = static_cast<short>(std::lround(std::clamp(right[i], -1.0f, 1.0f) * 32767.0f));
  }
  // LAME's worst case for n samples is 1.25n + 7200 bytes; the rest leaves room for the flush.
  std::vector<uint8_t> out(n * 5 / 4 + 7200 + 16384);
  int written = lame_encode_buffer(gfp, l.data(), r.data(), static_cast<int>(n), out.data(),
                                   static_cast<int>(out.size()));
  if (written < 0) {
    lame_close(gfp);
    throw std::runtime_error("lame_encode_buffer failed");
  }
  const int flushed =
      lame_encode_flush(gfp, out.data() + written, static_cast<int>(out.size()) - written);
  if (flushed < 0) {
    lame_close(gfp);
    throw std::runtime_error("lame_encode_flush failed");
  }
  out.resize(static_cast<size_t>(written + flushed));
  // The first frame was left free for the Info tag; fill it in.
  std::vector<uint8_t> tag(8192);
  // The tag holds totals, so it is complete only after the flush, and it must be fetched before
  // lame_close frees the encoder.
  const size_t tagSize = lame_get_lametag_frame(gfp, tag.data(), tag.size());
  if (tagSize > 0 && tagSize <= out.size())
    std::copy(tag.begin(), tag.begin() + static_cast<long>(tagSize), out.begin());
  lame_close(gfp);
  return out;
}

}  // namespace assetgen
