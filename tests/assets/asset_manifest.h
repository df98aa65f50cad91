// Every asset name the game asks for, grouped the way the game uses them:
// the sprite-sheet frames (with the animations that must not change size
// from frame to frame), the separate pictures, the fonts, the data files,
// the sound effects and the music. Written out from the game's own tables,
// not from the generator, so a name the generator forgets is caught.
#pragma once

#include <string>
#include <vector>

namespace assets::testing {

inline const std::vector<std::string> kFolders = {"iphone", "ipad", "ipadhd"};

// prefix + 1..count + suffix ("NormalCorre", 8) -> NormalCorre1.png ...
inline std::vector<std::string> numbered(const std::string& prefix, int count,
                                         const std::string& suffix = ".png") {
  std::vector<std::string> names;
  for (int i = 1; i <= count; ++i) names.push_back(prefix + std::to_string(i) + suffix);
  return names;
}

inline std::vector<std::string> joined(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// A run of frames a sprite shows one after another without being resized:
// an animation, or the pictures a form switches between.
struct FrameGroup {
  std::string name;
  std::vector<std::string> frames;
};

inline std::vector<FrameGroup> frameGroups() {
  std::vector<FrameGroup> groups = {
      // One runner sprite shows all frames of a form, so each form is one group.
      {"normal", joined({numbered("NormalCorre", 8), {"NormalSalta.png"}})},
      {"mario", joined({numbered("MarioCorre", 8), {"MarioSalta1.png", "MarioSalta2.png"}})},
      {"kirby", joined({numbered("KirbyCorre", 8),
                        {"KirbySalta.png", "KirbySaltaToFlota1.png", "KirbySaltaToFlota2.png"},
                        numbered("KirbyFlota", 4)})},
      {"sonic",
       joined({numbered("SonicCorre", 8), numbered("SonicSalta", 3), numbered("SonicFlota", 3)})},
      {"ryu", joined({numbered("RyuCorre", 8), numbered("RyuSalta1_", 3), numbered("RyuSalta2_", 2),
                      numbered("RyuFlota", 8)})},
      {"samus", joined({numbered("SamusCorre", 8), numbered("SamusSalta", 6)})},
      {"puff", numbered("puff_", 6)},
      {"hit", numbered("hit_", 6)},
      {"coin", numbered("coin_", 3)},
      {"building", numbered("building_", 4)},
      {"roof", numbered("roof_", 4)},
  };
  // Forms change on one sprite too: the plain runner and the guests share a size.
  std::vector<std::string> runner;
  for (int i = 0; i < 6; ++i)
    runner.insert(runner.end(), groups[i].frames.begin(), groups[i].frames.end());
  groups.push_back({"runner forms", runner});
  // An enemy is created with "Enemy2Idle1.png" and then plays any type, and
  // dies on the same sprite.
  std::vector<std::string> enemies;
  for (int type = 1; type <= 4; ++type) {
    const std::string prefix = "Enemy" + std::to_string(type);
    for (const std::string& frame : numbered(prefix + "Idle", 3)) enemies.push_back(frame);
    enemies.push_back(prefix + "Dead.png");
  }
  groups.push_back({"enemies", enemies});
  groups.push_back(
      {"glasses", {"Enemy1Extra.png", "Enemy2Extra.png", "Enemy3Extra.png", "Enemy4Extra.png"}});
  // A power-up is created with "pup_mario_1.png" and plays any kind.
  std::vector<std::string> powerUps;
  for (const char* kind : {"mario", "kirby", "sonic", "ryu", "samus"})
    for (const std::string& frame : numbered(std::string("pup_") + kind + "_", 6))
      powerUps.push_back(frame);
  groups.push_back({"power-ups", powerUps});
  return groups;
}

// Every frame of "sprite_sheet.plist".
inline std::vector<std::string> sheetFrames() {
  std::vector<std::string> frames;
  for (const FrameGroup& group : frameGroups())
    if (group.name != "runner forms" && group.name != "enemies" && group.name != "power-ups")
      frames.insert(frames.end(), group.frames.begin(), group.frames.end());
  for (const FrameGroup& group : frameGroups())
    if (group.name == "enemies" || group.name == "power-ups")
      frames.insert(frames.end(), group.frames.begin(), group.frames.end());
  for (const char* single : {"background_1.png", "lamp.png", "cloud.png", "hat.png", "blank.png"})
    frames.push_back(single);
  return frames;
}

// Image buttons: a normal picture and its "_off" pressed picture.
inline const std::vector<std::string> kButtons = {
    "button_play",      "button_tutorial", "button_exit",  "btn_credits", "button_replay",
    "button_main_menu", "button_left",     "button_right", "button_close"};

// Separate image files (not in the sheet).
inline std::vector<std::string> pictureFiles() {
  std::vector<std::string> files = {"tv_oct.png",       "noise.png",    "score_bg.png",
                                    "button_blank.png", "MainMenu.png", "credits.png"};
  for (const std::string& button : kButtons) {
    files.push_back(button + ".png");
    files.push_back(button + "_off.png");
  }
  for (const std::string& page : numbered("tutorial", 5)) files.push_back(page);
  return files;
}

// The effects the loading screen preloads; every other effect the game plays
// is among them.
inline std::vector<std::string> soundFiles() {
  std::vector<std::string> files;
  for (const char* name :
       {"tvlayer", "falling", "hitBuilding", "jump", "crashing", "openUmbrella", "transform",
        "take_coin", "hitEnemy", "sfx_button", "sfx_mario_jump1", "sfx_mario_jump2",
        "sfx_ryu_shoryuken", "sfx_ryu_tatsumaki", "sfx_ryu_tatsumaki_woosh", "sfx_samus_screw",
        "sfx_sonic_attack", "sfx_sonic_jump"})
    files.push_back(std::string("Sounds/") + name + ".wav");
  return files;
}

inline const std::vector<std::string> kMusicFiles = {"background.mp3", "background_mainmenu.mp3"};

// Every file the game opens by name (fonts' pages, the sheet's picture and
// the particle texture are named inside these and checked by loading them).
inline std::vector<std::string> allFiles() {
  return joined({{"sprite_sheet.png", "sprite_sheet.plist", "font.fnt", "big_font.fnt",
                  "particle_texture.plist", "balance.plist"},
                 pictureFiles(),
                 soundFiles(),
                 kMusicFiles});
}

// Every text the game prints; "%i" numbers are covered by the digits.
inline const std::vector<std::string> kPrintedTexts = {
    "LOADING...", "3",       "2",      "1",      "GO!",     "0123456789",   "Score:",
    "Best:",      "Display", "COMBO!", "Combo",  "-hit",    "+10",          "+",
    "SHAKE",      "TO FIX!", "PAUSE",  "Resume", "Restart", "Back to Menu", "1/5",
    "/5"};

}  // namespace assets::testing
