#pragma once

#include <cstddef>
#include <cstdint>

#include "tests/fuzz/Mutation.h"

namespace QV::fuzz {

// The harness of each reader of outside input: it feeds one input the way the
// program meets that kind of file and answers whether the reader accepted it.
// The process-wide setup is made on first use.

// Art as game code meets it: loaded through the image loader as "fuzz.qvf",
// its "content" played for a few frames and sent to labels, every symbol of
// the library instanced once (bitmaps decoded), then everything deleted and purged.
bool runQvfInput(const uint8_t* data, size_t size);
const MutationDictionary& qvfDictionary();

// A ".qvp" image loaded through the image loader as an image of its own, and
// its pixels asked for, which runs the decode the loader leaves for first use.
bool runQvpInput(const uint8_t* data, size_t size);
const MutationDictionary& qvpDictionary();

// A ".qvfnt" font loaded (with a small valid atlas beside it), then texts laid
// out with it in several field settings and drawn.
bool runFontInput(const uint8_t* data, size_t size);
const MutationDictionary& fontDictionary();

// An ".ani" or ".cur" cursor decoded from its bytes, and its animation stepped.
bool runCursorInput(const uint8_t* data, size_t size);
const MutationDictionary& cursorDictionary();

// An input recording replayed into a runtime frame by frame, its clock moved
// on so that records fall due, until it ends or a frame limit.
bool runRecordingInput(const uint8_t* data, size_t size);
const MutationDictionary& recordingDictionary();

// A profile file put in the profile folder of a temporary user data folder:
// the folder validated (which sets a damaged file aside), every listed profile
// loaded, saved again and loaded once more. An input refused at validation is
// tried once more with its checksum made right, so the reading behind it is reached.
bool runProfileInput(const uint8_t* data, size_t size);
const MutationDictionary& profileDictionary();

// A location's scene script shown by a running game through the location
// loader (art built in code for every art file it asks for), every block of
// it enabled, which runs their enter actions, and a few frames played.
bool runSceneScriptInput(const uint8_t* data, size_t size);
const MutationDictionary& sceneScriptDictionary();

// A ".pyro" particle effect parsed, its textures made on a small device, and
// every emitter run for a second of the particle manager's steps while it
// moves, then drawn.
bool runPyroInput(const uint8_t* data, size_t size);
const MutationDictionary& pyroDictionary();

// An Ogg Theora clip opened as a file, decoded to its end, rewound and decoded
// again, which must give the same frames. An input refused as it stands is
// tried once more with its page checksums made right, so the decoding behind
// them is reached.
bool runTheoraInput(const uint8_t* data, size_t size);
const MutationDictionary& theoraDictionary();

}  // namespace QV::fuzz
