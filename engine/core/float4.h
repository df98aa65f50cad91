#pragma once

namespace engine {

// Four floats worked on at once: with one instruction each where the target
// has vector registers (SSE, NEON, wasm SIMD), one lane at a time where it
// has not. Each lane takes the same IEEE operations in the same order as
// the scalar expression it replaces, so the results are the same bits.
//
// For the draw path's few hot loops: a sprite's four corners are one
// operation each instead of four.
using Float4 = float __attribute__((vector_size(16)));

}  // namespace engine
