#pragma once

#include <string>
#include <utility>
#include <vector>

namespace QV::sample {

class GlyphRasterizer;
class SampleFolder;
class SceneArt;

// The lamplighter of Willow Lane: she tells the player about the dark lantern
// (a spoken scene, then a conversation), and her lantern's light shows where
// her flint lies (a short film).
inline constexpr const char* kLamplighterVoice = "data/audio/voice/lamplighter_hello.ogg";
inline constexpr const char* kPondFilm = "pond_glint.qvf";
// Set when the conversation's last choice promised to help.
inline constexpr const char* kLamplighterTalked = "LAMPLIGHTER_TALKED";
// The journal page that promise adds ("PAGE_" + id sets it).
inline constexpr const char* kLamplighterPage = "lamplighter";

// Her clip in the lane's art, where the lane's script has her.
void addLamplighterClip(SceneArt& lane);
// The lane's script for her while the lantern is dark: she, her spoken scene,
// the conversation and the film. The flint waits unseen until the film.
std::string lamplighterScript();
// Once the lantern burns: she thanks the player.
std::string lamplighterThanksScript();

// Her art for the spoken scene and the conversation, the panel and choice
// art of conversations, the film and her voice.
void writeLamplighter(SampleFolder& folder);

// Her texts and those of the conversation's panel.
const std::vector<std::pair<const char*, const char*>>& lamplighterStrings();

}  // namespace QV::sample
