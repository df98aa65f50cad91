/*
 * Produces the finished asset folders, or a single labelled picture of the same artwork. For the
 * folders, the frames are packed once, then sound jobs and one drawing job per folder run in
 * parallel on that read-only data. The sounds and property lists are the same at each scale, so
 * they are gathered in memory and copied to each folder after the jobs have ended. The preview
 * runs on one thread: it collects named images, lays them out in rows and only then creates a
 * sheet of the right height.
 */
#include "generator.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <stdexcept>
#include <thread>

#include "audio/loudness.h"
#include "audio/mp3_encoder.h"
#include "audio/music.h"
#include "audio/sound_effects.h"
#include "audio/wav_writer.h"
#include "catalogue.h"
#include "core/bmfont_writer.h"
#include "core/font_rasterizer.h"
#include "core/png_writer.h"
#include "core/sheet_packer.h"
#include "data/balance.h"
#include "data/particles.h"

namespace assetgen {

namespace fs = std::filesystem;

namespace {

// Every effect plays at one loudness, the music a few LU under it; no
// sample of an effect passes -1 dBFS, and the music keeps 3 dB of room for
// the MP3 encoder's overshoot.
constexpr double kEffectLoudness = -18.0;  // LUFS
constexpr double kMusicLoudness = -22.0;   // LUFS
constexpr float kEffectCeiling = 0.891f;   // -1 dBFS
constexpr float kMusicCeiling = 0.708f;    // -3 dBFS

// Works on its own copy: the matching gets pointers to this track's two channels, and the changed
// copy is returned.
StereoTrack matched(StereoTrack track) {
  Loudness::match({&track.left, &track.right}, kSampleRate, kMusicLoudness, kMusicCeiling);
  return track;
}

// Runs jobs on threads and rethrows the first failure.
void runAll(const std::vector<std::function<void()>>& jobs) {
  // One slot per job, sized before any thread starts, so the threads can store failures without a
  // lock.
  std::vector<std::exception_ptr> errors(jobs.size());
  std::vector<std::thread> threads;
  for (size_t i = 0; i < jobs.size(); ++i)
    threads.emplace_back([&, i] {
      // An exception that left the thread's function would end the whole program, so it is kept
      // for the caller's thread.
      try {
        jobs[i]();
      } catch (...) {
        errors[i] = std::current_exception();
      }
    });
  // All threads are joined before any error is looked at: the jobs use the caller's locals, which
  // must outlive them. The first failure is the first in job order, not in time.
  for (auto& t : threads) t.join();
  for (auto& e : errors)
    if (e) std::rethrow_exception(e);
}

}  // namespace

void Generator::writeFolders(const std::string& dir) const {
  const Catalogue catalogue = buildCatalogue();
  // Packed before the jobs start, because the folder jobs share this packer and only ask it for
  // their scale's sheet and list.
  SheetPacker packer;
  for (const auto& [name, image] : catalogue.frames) packer.add(name, image);
  packer.pack();

  for (const Folder& f : kFolders) {
    const fs::path folder = fs::path(dir) / f.name;
    // Whatever the folder held is deleted, so no asset from an earlier run lingers. Creating
    // "Sounds" also creates the folder itself.
    fs::remove_all(folder);
    fs::create_directories(folder / "Sounds");
  }

  std::map<std::string, std::vector<uint8_t>> shared;  // identical in every folder
  // The sound jobs each write their own variables here, and nothing reads them until runAll has
  // returned.
  std::vector<std::pair<std::string, Samples>> effects;
  StereoTrack run, menu;
  std::vector<uint8_t> runMp3, menuMp3;

  std::vector<std::function<void()>> jobs;
  jobs.push_back([&] {
    run = matched(runMusic());
    runMp3 = Mp3Encoder().encode(run.left, run.right);
  });
  jobs.push_back([&] {
    menu = matched(menuMusic());
    menuMp3 = Mp3Encoder().encode(menu.left, menu.right);
  });
  jobs.push_back([&] {
    effects = soundEffects();
    for (auto& [name, samples] : effects)
      Loudness::match({&samples}, kSampleRate, kEffectLoudness, kEffectCeiling);
  });
  for (const Folder& f : kFolders) {
    // The folder is captured by copy because the job runs after this loop is over; the rest is
    // captured by reference and outlives runAll.
    jobs.push_back([&, f] {
      const fs::path folder = fs::path(dir) / f.name;
      // Each job opens its own rasterizer, so no two threads share one.
      const FontRasterizer font(fontPath_);
      writePng(packer.sheet(f.scale), (folder / "sprite_sheet.png").string());
      writeFile((folder / "sprite_sheet.plist").string(),
                packer.plist(f.scale, "sprite_sheet.png"));
      for (const ScaledPicture& pic : catalogue.pictures) {
        const Image image = pic.draw(f.scale, font);
        // A picture declares its size in base pixels: one declared 100 wide must come out 400 wide
        // for ipadhd. A mismatch stops the run through runAll.
        if (image.width() != pic.width * f.scale || image.height() != pic.height * f.scale)
          throw std::runtime_error(pic.name + " drawn at the wrong size");
        writePng(image, (folder / pic.name).string());
      }
      // The divisions give 2, 4 and 8 here and 3, 6 and 12 for the big font. The preview divides
      // the same way for its outlines, so change both together.
      const BitmapFont small =
          makeBitmapFont(font, "DejaVu Sans Bold", f.fontSize, f.fontSize / 12, "font.png");
      writeFile((folder / "font.fnt").string(), small.fnt);
      writePng(small.page, (folder / "font.png").string());
      const BitmapFont big = makeBitmapFont(font, "DejaVu Sans Bold", f.bigFontSize,
                                            f.bigFontSize / 16, "big_font.png");
      writeFile((folder / "big_font.fnt").string(), big.fnt);
      writePng(big.page, (folder / "big_font.png").string());
      writePng(particleTexture(f.scale), (folder / "particle_texture.png").string());
    });
  }
  // Blocks until every job is done; from here on the sound results can be read. If a job failed,
  // the shared files below are not written.
  runAll(jobs);

  for (const auto& [name, samples] : effects) shared["Sounds/" + name] = encodeWav(samples);
  shared["background.mp3"] = runMp3;
  shared["background_mainmenu.mp3"] = menuMp3;
  const std::string balance = balancePlist(), particles = particlePlist();
  shared["balance.plist"] = std::vector<uint8_t>(balance.begin(), balance.end());
  shared["particle_texture.plist"] = std::vector<uint8_t>(particles.begin(), particles.end());
  for (const Folder& f : kFolders)
    for (const auto& [name, bytes] : shared)
      writeFile((fs::path(dir) / f.name / name).string(), bytes);
}

void Generator::writePreview(const std::string& file, int scale, const std::string& only) const {
  const Catalogue catalogue = buildCatalogue();
  const FontRasterizer font(fontPath_);
  struct Cell {
    std::string name;
    Image image;
  };
  std::vector<Cell> cells;
  // Searching backwards from position 0 can match only at the very start, so this is a prefix
  // test: "font" keeps "font.fnt" but not "big_font.fnt".
  auto keep = [&](const std::string& name) { return name.rfind(only, 0) == 0; };
  for (const auto& [name, image] : catalogue.frames)
    if (keep(name)) cells.push_back({name, image.scaled(scale)});
  for (const ScaledPicture& pic : catalogue.pictures)
    if (keep(pic.name)) cells.push_back({pic.name, pic.draw(scale, font)});
  if (keep("particle_texture.png"))
    cells.push_back({"particle_texture.png", particleTexture(scale)});
  // The two fonts at this scale (iphone's sizes times the scale, as the
  // folders hold them), with every kind of character the game prints.
  const int small = kFolders[0].fontSize * scale, big = kFolders[0].bigFontSize * scale;
  for (const auto& [name, size] : {std::pair{"font.fnt", small}, std::pair{"big_font.fnt", big}}) {
    if (!keep(name)) continue;
    // The size tells the two fonts apart, as they differ at every scale. At scale 2 the outlines
    // are 48 / 12 = 4 and 96 / 16 = 6.
    const int outline = size == small ? size / 12 : size / 16;
    const std::string sample = "Score: 0123456789 +10 3-hit GO!";
    Image cell(font.textWidth(sample, size) + 4 * outline + 4, font.metrics(size).lineHeight + 4);
    font.drawText(cell, 2.0f + outline, static_cast<float>(font.metrics(size).ascender + 2), sample,
                  size, Rgba(255, 247, 0), Rgba(0, 0, 0), outline, 0);
    cells.push_back({name, std::move(cell)});
  }

  // Integer division makes the label grow in steps: 9 at scale 1, 18 at 2 and 3, 27 at 4.
  const int labelSize = 9 * std::max(1, scale / 2 + 1);
  const int margin = 8 * scale, labelHeight = labelSize + 6;
  int sheetWidth = 720 * scale;
  // Widened if needed so that the widest image fits with a margin on both sides.
  for (const Cell& c : cells) sheetWidth = std::max(sheetWidth, c.image.width() + 2 * margin);
  // Flow the cells into rows.
  struct Placed {
    int x, y;
  };
  std::vector<Placed> placed;
  int x = margin, y = margin, rowHeight = 0;
  for (const Cell& c : cells) {
    // The outline widens every letter by a pixel.
    const int w = std::max(c.image.width(),
                           font.textWidth(c.name, labelSize) + static_cast<int>(c.name.size()) + 6);
    // At scale 1 the margin is 8 and the sheet at least 720 wide: on a 720 sheet, a cell of 100 at
    // x = 620 would need 728 and starts a new row.
    if (x + w + margin > sheetWidth) {
      x = margin;
      y += rowHeight + labelHeight + margin;
      rowHeight = 0;
    }
    // Kept in the same order as the cells, since the drawing loop pairs the two by index.
    placed.push_back({x, y});
    x += w + margin;
    rowHeight = std::max(rowHeight, c.image.height());
  }
  // The last row was never closed by a wrap, so its height is added here. With no cells at all
  // this still gives a small empty sheet, 31 pixels high at scale 1.
  const int height = y + rowHeight + labelHeight + margin;
  Image sheet(sheetWidth, height);
  for (int j = 0; j < height; ++j)
    for (int i = 0; i < sheetWidth; ++i) {
      const bool dark = ((i / (8 * scale)) + (j / (8 * scale))) % 2 == 0;
      sheet.set(i, j, dark ? Rgba(54, 60, 96) : Rgba(66, 74, 112));
    }
  for (size_t k = 0; k < cells.size(); ++k) {
    sheet.draw(cells[k].image, placed[k].x, placed[k].y);
    // The label hangs under its own image rather than under the row's tallest one.
    font.drawText(sheet, static_cast<float>(placed[k].x),
                  static_cast<float>(placed[k].y + cells[k].image.height() + labelSize),
                  cells[k].name, labelSize, Rgba(255, 255, 255), Rgba(0, 0, 0), 1, 0);
  }
  writePng(sheet, file);
}

}  // namespace assetgen
