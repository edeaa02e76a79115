#pragma once

#include <string>
#include <utility>
#include <vector>

namespace QV::sample {

class GlyphRasterizer;
class SampleFolder;

// The bonus content's selection book: its art with the challenges, replay,
// extras, wallpaper, gallery and music pages.
void writeBonusBook(SampleFolder& folder, const GlyphRasterizer& titleFont, const GlyphRasterizer& labelFont);
// What the pages offer: the wallpaper files, the concept-art pictures from
// `first` to `last`, the music tracks.
void writeWallpapers(SampleFolder& folder);
void writeGallery(SampleFolder& folder, const GlyphRasterizer& labelFont, int first, int last);
void writeBonusTracks(SampleFolder& folder);

// The strategy guide's book, over the hub or the game.
void writeGuideArt(SampleFolder& folder, const GlyphRasterizer& labelFont);

// The texts of the book's pages and of the files it saves.
const std::vector<std::pair<const char*, const char*>>& bonusBookStrings();

// What the book's pages list: the wallpapers, each in every size; the gallery's
// pictures fullscreen_1 and on; the music tracks track_1 and on.
inline constexpr int kWallpapers = 2;
inline constexpr int kWallpaperSizes = 2;
// The gallery's counter names 25 pictures, and the sample has as many.
inline constexpr int kGalleryPictures = 25;
inline constexpr int kMusicTracks = 3;
// The files the wallpaper and gallery pages show and save.
std::string wallpaperFile(int wallpaper, int size);
std::string galleryFile(int picture);
// A gallery picture's own caption, painted under its large picture, and
// whether it is sketched by night; each of the 25 shows a subject of its own.
std::string conceptCaption(int picture);
bool conceptByNight(int picture);
// The size of each wallpaper file, from 1.
std::pair<int, int> wallpaperSize(int size);

// The story block and location of the store room's replay: the replay table
// of the book maps its hidden-object entry "ho_6" to these.
inline constexpr const char* kStoreRoomReplayBlock = "Bonus Content_681";
inline constexpr const char* kStoreRoomReplay = "15_HO_StorageLocker";
inline constexpr const char* kStoreRoomReplayEntry = "ho_6";

}  // namespace QV::sample
