#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/win/CursorImage.h"

namespace QV::test {

// A cursor picture to write: rows top-down of 0xAARRGGBB pixels and a hot spot.
using CursorPicture = host::win::CursorFrame;

// A picture of one colour with a transparent left column, to tell mask from colour.
CursorPicture solidCursorPicture(int width, int height, uint32_t argb, int hotX, int hotY);

enum class CursorEncoding {
    kBgra32,    // 32-bit colour with alpha, plus the one-bit mask
    kPalette8,  // 8-bit palette colours, transparency only in the mask
    kPng,       // a PNG image in place of the bitmap
};

// A ".cur" file holding the one picture.
std::vector<uint8_t> writeCurFile(const CursorPicture& picture, CursorEncoding encoding = CursorEncoding::kBgra32);

// An ".ani" file: a RIFF "ACON" with its header, the frames as ".cur" files,
// and, when not empty, the per-step "rate" (1/60 s) and "seq " tables. With
// no rates every step lasts defaultRate; with no sequence steps are the frames in order.
struct AniSpec {
    std::vector<std::vector<uint8_t>> frames;
    std::vector<uint32_t> rates;
    std::vector<uint32_t> sequence;
    uint32_t defaultRate = 10;
};
std::vector<uint8_t> writeAniFile(const AniSpec& spec);

void writeBytesToFile(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace QV::test
