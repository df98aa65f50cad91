#include "data/balance.h"

#include "core/plist_writer.h"

namespace assetgen {

// A run starts on wide, low, even rooftops rich in coins, with few enemies,
// and grows faster, busier and more broken up. Group weights shift from
// short groups towards long ones (more buildings, so more steps up and down
// between gaps), widths from wide to narrow, heights from "same as before"
// to tall and varied, coins from plenty to few. From 21.5 points a frame on
// there are no two-column buildings: a runner dropping from four rows onto
// one row sails clean over a roof that short (from about 22 points a frame)
// and falls into whatever follows it.
//
// Enemies come often enough for combos: each stands at the far end of the
// farthest roof when it is placed, so two placed within about one bounce's
// airtime of each other (a second or so) often stand close enough to be
// stomped in one bounce. At 1.7 s the first level offers such a pair about
// every 17 s of play, and the interval shrinks with every level.
const std::vector<Level>& levels() {
  static const std::vector<Level> table = {
      // speed death interval  enemy types      pup   mario kirby sonic ryu samus
      {14.0,
       1.2,
       1.7,
       {5, 3, 0, 0},
       25.0,
       {5, 5, 2, 0, 0},
       {2, 6, 4, 1, 0},
       {0, 3, 6},
       {10, 4, 6, 0, 0},
       {2, 5, 10, 6},
       0},
      {15.5,
       1.15,
       1.6,
       {4, 4, 2, 0},
       24.0,
       {4, 4, 4, 2, 0},
       {2, 5, 5, 2, 1},
       {1, 5, 5},
       {8, 5, 6, 2, 0},
       {3, 5, 8, 6},
       600},
      {17.0,
       1.1,
       1.5,
       {3, 4, 3, 1},
       22.0,
       {3, 4, 4, 3, 1},
       {1, 4, 5, 4, 2},
       {2, 6, 4},
       {7, 5, 6, 3, 1},
       {4, 5, 7, 5},
       1500},
      {18.5,
       1.05,
       1.4,
       {3, 3, 3, 2},
       22.0,
       {3, 3, 4, 3, 2},
       {1, 3, 5, 5, 3},
       {3, 6, 3},
       {6, 4, 6, 4, 2},
       {5, 5, 6, 4},
       3000},
      {20.0,
       1.0,
       1.3,
       {2, 3, 3, 3},
       20.0,
       {3, 3, 3, 3, 3},
       {1, 2, 4, 6, 4},
       {3, 6, 2},
       {5, 4, 5, 5, 3},
       {6, 5, 5, 4},
       5000},
      {21.5,
       0.95,
       1.2,
       {2, 3, 3, 4},
       20.0,
       {2, 3, 3, 4, 3},
       {0, 2, 4, 6, 5},
       {0, 8, 3},
       {4, 4, 5, 5, 4},
       {7, 4, 4, 4},
       8000},
      {23.0,
       0.9,
       1.1,
       {2, 2, 4, 5},
       18.0,
       {2, 3, 3, 4, 4},
       {0, 1, 4, 6, 6},
       {0, 8, 2},
       {3, 4, 5, 6, 5},
       {8, 4, 3, 4},
       12000},
  };
  return table;
}

std::string balancePlist() {
  PlistValue root = PlistValue::array();
  auto counts = [](PlistValue& dict, const std::string& prefix, int first, const int* values,
                   int n) {
    for (int i = 0; i < n; ++i)
      dict.set(prefix + std::to_string(first + i), PlistValue::integer(values[i]));
  };
  for (const Level& level : levels()) {
    PlistValue& d = root.push(PlistValue::dict());
    PlistValue& player = d.set("Player", PlistValue::dict());
    player.set("Speed", PlistValue::real(level.speed));
    player.set("EnemyDeathAnimation", PlistValue::real(level.enemyDeath));
    PlistValue& enemies = d.set("Enemies", PlistValue::dict());
    enemies.set("EnemyInterval", PlistValue::real(level.enemyInterval));
    counts(enemies, "EnemyType", 1, level.enemyTypes, 4);
    PlistValue& powerUps = d.set("PowerUps", PlistValue::dict());
    powerUps.set("PowerUpInterval", PlistValue::real(level.powerUpInterval));
    counts(powerUps, "PowerUpType", 1, level.powerUpTypes, 5);
    PlistValue& terrain = d.set("Terrain", PlistValue::dict());
    counts(terrain.set("Patterns", PlistValue::dict()), "Patterns", 1, level.patterns, 5);
    counts(terrain.set("Widths", PlistValue::dict()), "Widths", 2, level.widths, 3);
    counts(terrain.set("Heights", PlistValue::dict()), "Heights", 0, level.heights, 5);
    counts(terrain.set("Coins", PlistValue::dict()), "Coins", 0, level.coins, 4);
    d.set("PointsTrigger", PlistValue::integer(level.pointsTrigger));
  }
  return root.document();
}

}  // namespace assetgen
