#pragma once

namespace engine {

// Sees the SDL backend decode a picture and hand it to the renderer: the
// decoder's buffers are many megabytes and live only until the renderer has
// its copy, unlike anything a frame allocates. A host that tunes its
// allocator for each kind of work listens here.
class DecodingWatch {
 public:
  virtual ~DecodingWatch() = default;
  // Before the file is read.
  virtual void decodingBegins() = 0;
  // After the decoded picture is freed (the texture made or not).
  virtual void decodingEnds() = 0;
};

}  // namespace engine
