#pragma once

#include <cstdint>

#include "engine/core/String.h"

// One player's profile file: the whole game-state store and the options, in
// one little-endian file named after the profile with ".txt". The first word
// is a checksum of every byte after the format version.

// The format version the listing accepts.
inline constexpr const char* saveFormatVersion = "62";
inline constexpr int32_t profileMagic = 877768;
// Written first, then replaced by the real checksum.
inline constexpr int32_t checksumPlaceholder = 481;
// A stored goal count above this refuses the file.
inline constexpr uint32_t maxProfileGoals = 1000;

// Writes the current state to the current profile's file. The old file is
// replaced only once the new one is completely on disk; a failed save leaves
// it as it was.
void saveProfile();

// The same, answering whether the file was written.
bool writeProfile();

// Resets the store and fills it from the listed profile whose stored name is
// `name`. False when there is none or it is damaged (the store is left empty),
// and false too when it has no main-story last location outside the bonus
// chapter: there is no game to continue, yet everything the file holds is in.
bool loadProfile(const QV::String& name, bool includeTemporary);
