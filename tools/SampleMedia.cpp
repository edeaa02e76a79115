/*
 * Synthesizes the sounds, the music and the logo clip from formulas of time, encodes them and
 * writes them into the folder. A sound is a PcmSpec: a frame count and a callback that turns a
 * frame number into seconds and asks a wave function for the sample there. The wave functions mix
 * bell notes, swept sines and noise. Noise depends on the frame index alone and no state is kept
 * between samples, so a sample comes out the same whenever it is asked for.
 */
#include "tools/SampleMedia.h"

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "tests/support/OggVorbisWriter.h"
#include "tests/support/TheoraWriter.h"
#include "tools/Canvas.h"
#include "tools/GlyphRasterizer.h"
#include "tools/SampleFolder.h"
#include "tools/SampleLocations.h"
#include "tools/SampleTracks.h"

namespace QV::sample {

namespace {

// Frames a second for both effects and music. Waves multiply their time by it to get a frame index
// back, so noise changes at about the pace of the samples.
constexpr int kRate = 22050;
constexpr double kTau = 2 * std::numbers::pi;

// Twelve semitones double the frequency: -12 gives 220 Hz, 3 gives about 523.25 Hz.
double noteFrequency(int semitonesFromA4) { return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0); }

// A repeatable noise value in [-1, 1].
float noise(long i) {
    // Unsigned arithmetic wraps, so large or negative indices are well defined. Index 0 stays 0
    // through every step and yields -1.
    uint32_t v = static_cast<uint32_t>(i) * 2654435761u;
    v ^= v >> 15;
    v *= 2246822519u;
    v ^= v >> 13;
    // The low 16 bits run from 0 to 65535, so the result stops just short of 1.
    return static_cast<float>(v & 0xffff) / 32768.0f - 1.0f;
}

// Wraps a wave of seconds into a one-channel spec; half a second gives 11025 frames. The wave is
// moved into the callback, so what it captured lives as long as the spec does.
test::PcmSpec effect(double seconds, std::function<float(double t)> wave) {
    test::PcmSpec spec;
    spec.channels = 1;
    spec.rate = kRate;
    spec.frames = std::lround(seconds * kRate);
    spec.sample = [wave = std::move(wave)](long frame, int) { return wave(static_cast<double>(frame) / kRate); };
    return spec;
}

// A bell-like note: a few partials, each dying away.
float chime(double t, double frequency) {
    // The amplitudes add up to 0.58, which bounds a single note. At t = 0 each sine is 0, so a
    // note starts without a click, and a caller can delay one by holding its time at 0 with
    // std::max. The higher partials are no whole multiples of the base and fade sooner, which
    // makes the tone metallic.
    return static_cast<float>(0.35 * std::exp(-4 * t) * std::sin(kTau * frequency * t) +
                              0.15 * std::exp(-6 * t) * std::sin(kTau * frequency * 2.76 * t) +
                              0.08 * std::exp(-9 * t) * std::sin(kTau * frequency * 5.4 * t));
}

// A slow chord pad: four chords of detuned sines, each swelling in and out,
// with a plucked melody note on every beat; stereo, seamless when looped.
test::PcmSpec musicLoop(const std::vector<std::vector<int>>& chords, const std::vector<int>& melody,
                        double chordSeconds) {
    test::PcmSpec spec;
    spec.channels = 2;
    spec.rate = kRate;
    spec.quality = 0.2f;
    // Four chords of 3 seconds make 12 seconds, or 264600 frames.
    spec.frames = std::lround(chordSeconds * static_cast<double>(chords.size()) * kRate);
    // Four beats to a chord, so a melody needs four notes for each chord to come out even with the
    // piece. A shorter one repeats, a longer one is cut off, and an empty one is not allowed, as
    // its size is a divisor below.
    const double beat = chordSeconds / 4;
    // Captures copies of both lists, because the spec outlives the caller's temporaries.
    spec.sample = [=](long frame, int channel) {
        const double t = static_cast<double>(frame) / kRate;
        const size_t chord = static_cast<size_t>(t / chordSeconds) % chords.size();
        const double inChord = std::fmod(t, chordSeconds) / chordSeconds;
        // Zero at both ends of a chord, so the pad is silent where the notes change and where the
        // loop starts over.
        const double swell = std::sin(std::numbers::pi * inChord);
        double value = 0;
        for (int note : chords[chord]) {
            const double f = noteFrequency(note);
            // The second sine is 0.3% flat in channel 0 and 0.3% sharp in channel 1. A 220 Hz note
            // thus beats slowly, about 0.66 times a second, and the channels differ. Three notes
            // reach at most 0.36, which with the melody's 0.464 stays below 1.
            value += 0.06 * swell * (std::sin(kTau * f * t) + std::sin(kTau * f * (channel ? 1.003 : 0.997) * t));
        }
        // With a beat of 0.75 s, t = 4 falls in step 5, 0.25 s after its note was struck.
        const auto step = static_cast<size_t>(t / beat);
        const double sinceBeat = t - static_cast<double>(step) * beat;
        value += 0.8 * chime(sinceBeat, noteFrequency(melody[step % melody.size()])) * (channel ? 0.8 : 1.0);
        return static_cast<float>(value);
    };
    return spec;
}

}  // namespace

float effectNoise(double t) { return noise(static_cast<long>(t * kRate)); }

test::PcmSpec soundEffect(double seconds, std::function<float(double t)> wave) { return effect(seconds, std::move(wave)); }

test::PcmSpec musicPiece(const std::vector<std::vector<int>>& chords, const std::vector<int>& melody,
                         double chordSeconds) {
    return musicLoop(chords, melody, chordSeconds);
}

void writeSounds(SampleFolder& folder) {
    const auto write = [&folder](const std::string& path, const test::PcmSpec& spec) {
        folder.write(path, test::encodeOggVorbis(spec));
    };
    write(kPickupSound, effect(0.5, [](double t) { return 0.7f * (chime(t, 880) + chime(std::max(0.0, t - 0.08), 1320)); }));
    write(kDoorSound, effect(0.8, [](double t) {
              // The pitch swings between 120 and 240 Hz. As f is multiplied by the whole of t, the
              // swing that is heard widens as the sound goes on.
              const double f = 180 + 60 * std::sin(kTau * 3 * t);
              return static_cast<float>(0.3 * std::exp(-2.5 * t) * std::sin(kTau * f * t) * (0.6 + 0.4 * noise(static_cast<long>(t * kRate))));
          }));
    write(kLanternSound, effect(1.2, [](double t) {
              const float whoosh = static_cast<float>(0.25 * std::exp(-5 * t) * noise(static_cast<long>(t * kRate)));
              return whoosh + 0.45f * (chime(t, 523.25) + chime(std::max(0.0, t - 0.15), 659.25) +
                                      chime(std::max(0.0, t - 0.3), 783.99));
          }));
    write(kRefusedSound, effect(0.3, [](double t) {
              return static_cast<float>(0.5 * std::exp(-18 * t) * (std::sin(kTau * 110 * t) + 0.3 * noise(static_cast<long>(t * kRate))));
          }));
    // Made once and written under four names, so a change here is heard in all of them.
    const auto click = effect(0.12, [](double t) {
        return static_cast<float>(0.5 * std::exp(-60 * t) * noise(static_cast<long>(t * kRate)) +
                                  0.3 * std::exp(-40 * t) * std::sin(kTau * 1800 * t));
    });
    write("data/audio/SFX/GUI/sfx_menu_click.ogg", click);
    write("data/audio/SFX/GUI/sfx_menu_select.ogg", effect(0.4, [](double t) { return chime(t, 1046.5); }));
    // The half sine is stretched to the length asked for, so the noise fades in and out fully
    // whether it lasts 0.35 or 0.5 seconds.
    const auto rustle = [](double seconds) {
        return effect(seconds, [seconds](double t) {
            return static_cast<float>(0.3 * std::sin(std::numbers::pi * t / seconds) *
                                      noise(static_cast<long>(t * kRate)));
        });
    };
    write("data/audio/SFX/GUI/sfx_page.ogg", rustle(0.35));
    write("data/audio/SFX/Game/sfx_hint_recharged.ogg", effect(0.7, [](double t) {
              return chime(t, 659.25) + chime(std::max(0.0, t - 0.12), 987.77);
          }));
    write("data/audio/SFX/Game/sfx_ho_find.ogg", effect(0.5, [](double t) { return chime(t, 1174.7); }));
    // What the HUD, the journal and the tips play.
    write("data/audio/SFX/Game/inventory_item_find.ogg", effect(0.8, [](double t) {
              return 0.6f *
                     (chime(t, 783.99) + chime(std::max(0.0, t - 0.1), 1046.5) + chime(std::max(0.0, t - 0.2), 1318.5));
          }));
    write("data/audio/SFX/Game/inventory_item_collected.ogg", effect(0.6, [](double t) {
              const float swish =
                  static_cast<float>(0.15 * std::sin(std::numbers::pi * t / 0.6) * noise(static_cast<long>(t * kRate)));
              return swish + 0.5f * chime(std::max(0.0, t - 0.3), 659.25);
          }));
    write("data/audio/SFX/Game/sfx_hint.ogg", effect(1.0, [](double t) {
              // The phase grows with the square of t, so the pitch climbs twice as fast as the
              // factor suggests: from 600 Hz to 1400 Hz after one second. The two sweeps further
              // down work the same way.
              return static_cast<float>(0.25 * std::exp(-2 * t) * std::sin(kTau * (600 + 400 * t) * t)) +
                     0.4f * chime(std::max(0.0, t - 0.2), 1568.0);
          }));
    write("data/audio/SFX/Game/sfx_page.ogg", rustle(0.35));
    write("data/audio/SFX/CH1/sfx_paper_1.ogg", rustle(0.5));
    write("data/audio/SFX/CH1/sfx_journalhintreceive.ogg",
          effect(0.9, [](double t) { return 0.6f * (chime(t, 587.33) + chime(std::max(0.0, t - 0.15), 880)); }));
    write("data/audio/SFX/GUI/button_click.ogg", click);
    write("data/audio/SFX/button_click_state.ogg", click);
    // A walk to the next place: four steps on cobbles.
    write("data/audio/Footsteps/sfx_footsteps.ogg", effect(1.2, [](double t) {
              // Time since the last step. It restarts every 0.3 s, which gives four steps in 1.2
              // s, each faded out before the next.
              const double step = std::fmod(t, 0.3);
              return static_cast<float>(0.4 * std::exp(-30 * step) *
                                        (0.6 * noise(static_cast<long>(t * kRate)) + 0.4 * std::sin(kTau * 90 * step)));
          }));
    write("data/audio/SFX/Game/sfx_overclick.ogg", click);
    write("data/audio/SFX/Game/sfx_ho_transition.ogg", effect(0.8, [](double t) {
              return static_cast<float>(0.3 * std::sin(kTau * (200 + 300 * t) * t) * std::exp(-3 * t));
          }));
    write("data/audio/SFX/Game/sfx_morphingobject.ogg", effect(0.9, [](double t) {
              return static_cast<float>(0.3 * std::sin(kTau * (300 + 500 * t) * t) * std::exp(-2 * t));
          }));
    // D minor, B flat, F, C: a quiet evening in the village.
    write(kVillageMusic, musicLoop({{-7, -3, 0}, {-11, -7, -2}, {-16, -8, -4}, {-9, -5, -2}},
                                   {5, 8, 12, 8, 2, 5, 10, 5, 0, 5, 8, 12, 7, 10, 14, 10}, 3.0));
    write("data/audio/SFX/CH1/sfx_musical_sting.ogg", effect(2.0, [](double t) {
              return 0.5f * (chime(t, 293.66) + chime(t, 440) + chime(std::max(0.0, t - 0.25), 587.33));
          }));
    write("data/audio/SFX/Game/sfx_opening_lightning.ogg", effect(1.5, [](double t) {
              return static_cast<float>(0.6 * std::exp(-3 * t) * noise(static_cast<long>(t * kRate)) *
                                        (0.5 + 0.5 * std::sin(kTau * 7 * t)));
          }));
    write("data/audio/SFX/Game/sfx_opening_laugh.ogg", effect(1.2, [](double t) {
              // The pitch wavers between 136 and 184 Hz, while the last factor pulses the loudness
              // six times a second.
              const double f = 160 * (1 + 0.15 * std::sin(kTau * 5 * t));
              return static_cast<float>(0.35 * std::sin(std::numbers::pi * t / 1.2) * std::sin(kTau * f * t) *
                                        (0.6 + 0.4 * std::sin(kTau * 6 * t)));
          }));
    write("data/audio/Music/sfx_opening_loop.ogg", musicLoop({{-21, -14, -9}, {-23, -16, -11}},
                                                               {3, 7, 10, 7, 2, 5, 10, 5}, 3.0));
    writeTrack(folder, kTrackFiles[2], musicLoop({{-9, -5, 0}, {-14, -9, -5}, {-12, -7, -3}, {-16, -12, -7}},
                                                 {12, 7, 3, 7, 10, 5, 2, 5, 12, 8, 3, 8, 7, 2, -2, 2}, 3.0));
}

void writeStudioClip(SampleFolder& folder, const GlyphRasterizer& titleFont) {
    test::TheoraClipSpec spec;
    spec.width = 320;
    spec.height = 240;
    spec.fpsNumerator = 12;
    // At 12 frames a second this lasts 3 seconds, the length of the sound written below; change
    // them together.
    spec.frames = 36;
    const std::string clip = test::makeOggTheora(spec, [&titleFont](int index, uint8_t* rgbOut) {
        // Five lanterns rise and glow while the name fades in.
        Canvas c(320, 240);
        c.fill(vertical(0, rgb(16, 14, 40), 240, rgb(70, 40, 70)));
        // Runs from 0 to exactly 1 on the last frame, so 35 has to stay one less than the frame
        // count.
        const float t = static_cast<float>(index) / 35.0f;
        for (int i = 0; i < 5; ++i) {
            // One full turn over the clip, with each lantern one radian ahead of its left
            // neighbour, so they bob in a wave while 30 * t lifts them all.
            const float phase = t * 2 * std::numbers::pi_v<float> + static_cast<float>(i);
            const float x = 40 + 60.0f * static_cast<float>(i), y = 110 - 20 * std::sin(phase) - 30 * t;
            c.glow(x, y, 36 + 6 * std::sin(phase * 2), rgb(255, 190, 90, 0.8f));
            c.roundedRect(x - 7, y - 10, 14, 20, 4, solid(rgb(255, 230, 160)));
        }
        c.text(titleFont, "Tarn Studios", 160, 200, rgb(255, 236, 200, std::min(1.0f, t * 2)), Align::Centre);
        const std::vector<uint32_t> pixels = c.argb();
        // Unpacks 0xAARRGGBB into three bytes a pixel. Alpha is dropped, as the background fill
        // covers the canvas. The canvas must keep the size given in the spec, or the rows no
        // longer fit the output.
        for (size_t p = 0; p < pixels.size(); ++p) {
            rgbOut[p * 3] = static_cast<uint8_t>(pixels[p] >> 16);
            rgbOut[p * 3 + 1] = static_cast<uint8_t>(pixels[p] >> 8);
            rgbOut[p * 3 + 2] = static_cast<uint8_t>(pixels[p]);
        }
    });
    folder.write(kStudioClip, clip);
    // The name is the clip's own with "_audio" before the extension, so renaming one means
    // renaming the other.
    folder.write("data/videos/Tarn Studios_audio.ogg", test::encodeOggVorbis(effect(3.0, [](double t) {
                     return 0.4f * (chime(t, 392) + chime(std::max(0.0, t - 0.4), 523.25) +
                                    chime(std::max(0.0, t - 0.8), 659.25) + chime(std::max(0.0, t - 1.2), 783.99));
                 })));
}

}  // namespace QV::sample
