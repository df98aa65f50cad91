// The difficulty levels written to "balance.plist".
#pragma once

#include <string>
#include <vector>

namespace assetgen {

struct Level {
  double speed;            // top speed, points per nominal frame at the ipadhd scale
  double enemyDeath;       // seconds of an enemy's death flight
  double enemyInterval;    // seconds between enemies
  int enemyTypes[4];       // weights of the four enemy kinds
  double powerUpInterval;  // seconds between power-ups
  int powerUpTypes[5];     // weights of the five guest forms
  int patterns[5];         // weights of groups of 1..5 buildings between gaps
  int widths[3];           // weights of 2, 3 and 4 columns
  int heights[5];          // weights of "same as before" and of 1..4 rows
  int coins[4];            // weights of no coins, same row, low row, high row
  int pointsTrigger;       // score after which this level takes over
};

const std::vector<Level>& levels();
std::string balancePlist();

}  // namespace assetgen
