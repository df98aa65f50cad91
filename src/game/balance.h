#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/value.h"

// The difficulty levels of "balance.plist": a root array with one dictionary
// per level. Every level is read and checked when the file is read, so a file
// that cannot supply a level stops the game at once with a message naming the
// file, the level and the key, instead of failing when play reaches it.
//
// A level is refused when a key is missing, a value has the wrong type (a
// dictionary where one is expected; an integer or a real for a number), a
// real is not finite, the speed is not above 0, a count is below 0 or above
// kMaxCount, or the counts of a group sum to 0 (the shuffle bags need at
// least one entry). The file is refused when it is missing, unreadable or
// its root array is empty.
class Balance {
 public:
  static constexpr int32_t kMaxCount = 10000;  // largest count of one value in a bag

  struct Level {
    // "Player"
    float speed = 0.0f;                // top speed, points per nominal frame at hf 1
    float enemyDeathAnimation = 0.0f;  // seconds
    // "Enemies"
    float enemyInterval = 0.0f;  // seconds
    int32_t enemyTypes[4] = {};  // counts of enemy types 1..4
    // "PowerUps"
    float powerUpInterval = 0.0f;  // seconds
    int32_t powerUpTypes[5] = {};  // counts of power-up kinds 1..5
    // "Terrain"
    int32_t patterns[5] = {};  // counts of groups of 1..5 buildings
    int32_t widths[3] = {};    // counts of widths 2..4 columns
    int32_t heights[5] = {};   // counts of "same height" and of heights 1..4 rows
    int32_t coins[4] = {};     // counts of coin patterns 0..3
    // The score to beat for this level to take over (unused for the first).
    int32_t pointsTrigger = 0;
  };

  // Resolves the name along the asset search paths (a full path is taken as
  // it is) and reads every level. Fatal (engine::fatalError) when the file
  // cannot supply a level; returns an empty list if the fatal handler
  // returns.
  static std::vector<Level> read(const std::string& filename);

  // Checks and converts an already parsed root array; `source` names the file
  // in messages. Fatal as read() is.
  static std::vector<Level> fromValues(const engine::ValueVector& root, const std::string& source);
};
