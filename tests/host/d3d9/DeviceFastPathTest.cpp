#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>

#include "host/d3d9/PixelKernels.h"
#include "tests/host/d3d9/DeviceHarness.h"
#include "tests/host/d3d9/RandomScene.h"
#include "tests/support/KernelCopies.h"
#include "tests/support/PixelColours.h"

namespace QV::host::d3d9::test {
namespace {

// Random pixels with runs of fully opaque and fully transparent ones, so that
// the skipping in the blend loops is exercised.
std::vector<uint32_t> randomPixels(std::mt19937& random, size_t n) {
    std::vector<uint32_t> out(n);
    std::uniform_int_distribution<uint32_t> any;
    for (size_t i = 0; i < n; ++i) {
        uint32_t p = any(random);
        const int kind = static_cast<int>((i / 8) % 4);
        if (kind == 1) p |= 0xff000000u;
        if (kind == 2) p &= 0x00ffffffu;
        out[i] = p;
    }
    return out;
}

using QV::test::forEachKernelCopy;
using QV::test::WHITE;

// Every test of the fast loops runs each copy of them the processor has.
TEST(PixelKernels, TheProcessorRunsThePortableCopyAndUsesTheWidestItRuns) {
    const std::vector<KernelCopy> copies = kernelCopies();
    ASSERT_FALSE(copies.empty());
    EXPECT_EQ(copies.front(), KernelCopy::Baseline);
    EXPECT_EQ(kernelCopyInUse(), copies.back());
}

TEST(PixelKernels, FastLoopsGiveTheReferencePixels) {
    forEachKernelCopy([](KernelCopy) {
        std::mt19937 random(11);
        for (int32_t n : {1, 3, 4, 7, 15, 16, 17, 33, 64, 253}) {
            const std::vector<uint32_t> src = randomPixels(random, n + 1), colors = randomPixels(random, n);
            const std::vector<uint32_t> row1 = randomPixels(random, n + 1), target = randomPixels(random, n);
            for (uint32_t color : {0xffffffffu, 0x80ff4010u, 0x00000000u}) {
                std::vector<uint32_t> fast(n), slow(n);
                modulateByColor(src.data(), color, n, fast.data(), true);
                modulateByColor(src.data(), color, n, slow.data(), false);
                EXPECT_EQ(fast, slow);
            }
            std::vector<uint32_t> fast(n), slow(n);
            modulateByPixels(src.data(), colors.data(), n, fast.data(), true);
            modulateByPixels(src.data(), colors.data(), n, slow.data(), false);
            EXPECT_EQ(fast, slow);

            fast = target;
            slow = target;
            blendAlphaRun(src.data(), fast.data(), n, true);
            blendAlphaRun(src.data(), slow.data(), n, false);
            EXPECT_EQ(fast, slow);

            for (uint32_t color : {0xff204080u, 0x80ff4010u, 0x01ffffffu, 0x00ffffffu}) {
                for (bool blend : {false, true}) {
                    fast = target;
                    slow = target;
                    colorRun(color, blend, fast.data(), n, true);
                    colorRun(color, blend, slow.data(), n, false);
                    EXPECT_EQ(fast, slow) << std::hex << color << " " << blend;
                }
            }

            for (uint32_t fx : {0u, 1u, 128u, 255u}) {
                for (uint32_t fy : {0u, 77u, 255u}) {
                    bilinearRun(src.data(), row1.data(), fx, fy, n, fast.data(), true);
                    bilinearRun(src.data(), row1.data(), fx, fy, n, slow.data(), false);
                    EXPECT_EQ(fast, slow) << fx << "," << fy;
                }
            }

            // Scaled across, shrunk and mirrored, from columns as many as the
            // pixels; a group's taps spanning nearly a group of columns, or more.
            const int64_t one = int64_t{1} << 32;
            for (const int64_t du : {one / 3, one * 2 / 5 + 12345, one - 1, -(one / 7), one * 6 / 7 + 1, one * 14 / 15,
                                     one * 13 / 14 - 1, -(one * 9 / 10), one / 4096}) {
                const int64_t u = du > 0 ? one / 2 + 999 : (n - 1) * one;
                lerpColumns(src.data(), u, du, n, fast.data(), true);
                lerpColumns(src.data(), u, du, n, slow.data(), false);
                EXPECT_EQ(fast, slow) << du;
            }
        }
    });
}

// Every pair of channel values at every weight, down a column and across a
// row, as the plain lerp gives it: pixel i holds pairs 4i to 4i + 3.
TEST(PixelKernels, BilinearLoopsLerpEveryPairOfBytesAtEveryWeightExactly) {
    constexpr int32_t PIXELS = 256 * 256 / 4;
    std::vector<uint32_t> top(PIXELS + 1), bottom(PIXELS + 1), across(2 * PIXELS + 1);
    for (uint32_t pair = 0; pair < 256 * 256; ++pair) {
        const int shift = 8 * static_cast<int>(pair % 4);
        top[pair / 4] |= (pair & 0xffu) << shift;
        bottom[pair / 4] |= (pair >> 8) << shift;
    }
    for (int32_t i = 0; i < PIXELS; ++i) {
        across[2 * i] = top[i];
        across[2 * i + 1] = bottom[i];
    }
    auto firstWrong = [](const std::vector<uint32_t>& got, const std::vector<uint32_t>& expected) {
        return std::mismatch(got.begin(), got.end(), expected.begin()).first - got.begin();
    };
    forEachKernelCopy([&](KernelCopy) {
        std::vector<uint32_t> expected(PIXELS), down(PIXELS), out(2 * PIXELS), sideways(PIXELS);
        for (uint32_t w = 0; w < 256; ++w) {
            for (int32_t i = 0; i < PIXELS; ++i) expected[i] = lerpPixel(top[i], bottom[i], w);
            bilinearRun(top.data(), bottom.data(), 0, w, PIXELS, down.data(), true);
            ASSERT_EQ(firstWrong(down, expected), PIXELS) << "down, weight " << w;
            bilinearRun(across.data(), across.data(), w, 0, 2 * PIXELS, out.data(), true);
            for (int32_t i = 0; i < PIXELS; ++i) sideways[i] = out[2 * i];
            ASSERT_EQ(firstWrong(sideways, expected), PIXELS) << "across, weight " << w;
        }
    });
}

// Readable texels fewer than the taps: the taps past them read the last one,
// as clamping to the texture's edge does. Rows of white texels are also
// shaded as rows known to be white, for every way a colour's halves are shaded.
TEST(PixelKernels, FusedTexturedPassEqualsSamplingModulatingAndBlendingInTurn) {
    forEachKernelCopy([](KernelCopy) {
        std::mt19937 random(5);
        for (int32_t n : {1, 5, 8, 13, 16, 17, 31, 32, 33, 129}) {
            for (const bool white : {false, true}) {
                std::vector<uint32_t> row0 = randomPixels(random, n + 1), row1 = randomPixels(random, n + 1);
                if (white) {
                    for (std::vector<uint32_t>* row : {&row0, &row1})
                        for (uint32_t& t : *row) t |= 0x00ffffffu;
                }
                const std::vector<uint32_t> target = randomPixels(random, n);
                for (int32_t readable : {ALL_READABLE, n + 1, n, n / 2 + 1, 1}) {
                    auto texel = [&](const std::vector<uint32_t>& row, int32_t i) {
                        return row[std::min(i, readable - 1)];
                    };
                    for (uint32_t fx : {0u, 93u}) {
                        for (uint32_t fy : {0u, 200u}) {
                            for (uint32_t color :
                                 {0xffffffffu, 0x80ffffffu, 0xffff8040u, 0x3c10ff7fu, 0xff00ff00u, 0x80ff00ffu}) {
                                for (bool blend : {true, false}) {
                                    std::vector<uint32_t> fused = target, expected = target;
                                    if (white) {
                                        const TexturedRow row{row0.data(), row1.data(), fy, fused.data(), n, readable};
                                        texturedRows(&row, 1, fx, color, blend, true);
                                    } else {
                                        texturedRun(row0.data(), row1.data(), fx, fy, color, blend, fused.data(), n,
                                                    readable);
                                    }
                                    for (int32_t i = 0; i < n; ++i) {
                                        const uint32_t t =
                                            modulatePixel(bilinearPixel(texel(row0, i), texel(row0, i + 1),
                                                                        texel(row1, i), texel(row1, i + 1), fx, fy),
                                                          color);
                                        expected[i] = blend ? blendAlphaPixel(t, expected[i]) : t;
                                    }
                                    ASSERT_EQ(fused, expected) << n << " " << readable << " " << fx << " " << fy << " "
                                                               << color << " " << blend << " " << white;
                                }
                            }
                        }
                    }
                }
            }
        }
    });
}

// Rows of one pass shaded together, exact texels (no weight across) and whole
// groups of every copy's width among rows that are not: lengths of whole
// groups with their texels all readable, or one short, or a weight down, or
// a few pixels; each row as the plain loops give it.
TEST(PixelKernels, RowsOfWholeGroupsOfExactTexelsAmongOthersGiveTheReferencePixels) {
    struct Shape {
        int32_t n, readableLess;
        uint32_t fy;
    };
    const Shape shapes[] = {{16, 0, 0}, {32, 0, 0}, {8, 0, 0},  {64, 0, 0}, {32, 1, 0},  {16, 0, 90},
                            {48, 0, 0}, {5, 0, 0},  {24, 0, 0}, {16, 9, 0}, {128, 0, 0}, {0, 0, 0}};
    forEachKernelCopy([&](KernelCopy) {
        std::mt19937 random(17);
        for (const uint32_t color : {0xffffffffu, 0xff1a1a26u, 0x80ff4010u}) {
            for (const bool blend : {true, false}) {
                std::vector<std::vector<uint32_t>> tops, bottoms;
                std::vector<uint32_t> target = randomPixels(random, 512), fused = target, expected = target;
                std::vector<TexturedRow> rows;
                int32_t at = 0;
                for (const Shape& shape : shapes) {
                    tops.push_back(randomPixels(random, shape.n + 1));
                    bottoms.push_back(randomPixels(random, shape.n + 1));
                    const int32_t readable = shape.n - shape.readableLess;
                    rows.push_back(TexturedRow{tops.back().data(), bottoms.back().data(), shape.fy, fused.data() + at,
                                               shape.n, readable});
                    for (int32_t i = 0; i < shape.n; ++i) {
                        const auto texel = [&](const std::vector<uint32_t>& row) {
                            return row[std::min(i, readable - 1)];
                        };
                        const uint32_t t = modulatePixel(
                            bilinearPixel(texel(tops.back()), 0, texel(bottoms.back()), 0, 0, shape.fy), color);
                        expected[at + i] = blend ? blendAlphaPixel(t, expected[at + i]) : t;
                    }
                    at += shape.n;
                }
                texturedRows(rows.data(), static_cast<int32_t>(rows.size()), 0, color, blend, false);
                ASSERT_EQ(fused, expected) << std::hex << color << " " << blend;
            }
        }
    });
}

TEST(PixelKernels, RoundedDivisionBy255IsExactForEveryProductOfTwoBytes) {
    for (uint32_t x = 0; x <= 255 * 255; ++x) ASSERT_EQ(div255(x), (x + 127) / 255) << x;
    // And in the fast loops: every byte modulated by every other.
    forEachKernelCopy([](KernelCopy) {
        std::vector<uint32_t> texels(256), fast(256), slow(256);
        for (uint32_t b = 0; b < 256; ++b) texels[b] = b * 0x01010101u;
        for (uint32_t c = 0; c < 256; ++c) {
            modulateByColor(texels.data(), c * 0x01010101u, 256, fast.data(), true);
            modulateByColor(texels.data(), c * 0x01010101u, 256, slow.data(), false);
            ASSERT_EQ(fast, slow) << c;
        }
    });
}

// Sprites whose rows start and end in clear texels (a disc, rows wholly
// clear, one texel with alpha on an edge), on whole and fractional pixels,
// partly off the target, drawn whole, shifted past the texture's edges and
// scaled, over a cleared target.
// The blending loops leave out what lies under clear texels only.
TEST(DeviceFastPaths, SpritesWithClearEdgesGiveTheSamePixelsAsTheGeneralPath) {
    auto disc = [](int x, int y) {
        const double d = std::hypot(x - 31.5, y - 27.5);
        // Rows 0, 1 and 55 are wholly clear: the disc reaches them but for that.
        const bool clearRow = y < 2 || y == 55;
        const uint32_t alpha = d > 30 || clearRow ? 0u : (d > 24 ? static_cast<uint32_t>((30 - d) * 42) : 255u);
        const uint32_t edge = (y == 3 && x == 63) || (y == 5 && x == 0) ? 0x80000000u : 0u;
        return (alpha << 24 | edge) | (static_cast<uint32_t>(x * 4) << 16) | static_cast<uint32_t>(y * 4);
    };
    const float places[][2] = {{10, 12}, {40.25f, 7.5f}, {-20.75f, 30.5f}, {150.5f, -11.25f}, {170.3f, 120.6f}};
    forEachKernelCopy([&](KernelCopy) {
        DeviceHarness fast(200, 150), general(200, 150);
        general.device->setFastPaths(false);
        for (DeviceHarness* h : {&fast, &general}) {
            const auto sprite = h->texture(64, 56, disc);
            h->engineStates();
            h->device->clear(CLEAR_TARGET, 0xff204060u, 0);
            h->device->setTexture(0, sprite);
            for (const bool linear : {false, true}) {
                const TextureFilter filter = linear ? TextureFilter::Linear : TextureFilter::Point;
                h->device->setSamplerFilter(0, filter, filter);
                for (const auto& place : places) {
                    const float x = place[0] + (linear ? 3 : 0), y = place[1];
                    for (const uint32_t color : {0xffffffffu, 0xb3ff8040u}) {
                        h->drawQuad(
                            quad(x, y, x + 64, y + 56, color, 0.5f / 64, 0.5f / 56, 1 + 0.5f / 64, 1 + 0.5f / 56));
                        h->drawQuad(quad(x, y, x + 64, y + 56, color));
                        // Texels past the left and right edges, clamped to the edge's.
                        for (const float shift : {-3.0f / 64, 0.25f}) {
                            h->drawQuad(quad(x, y, x + 64, y + 56, color, shift, 0, 1 + shift, 1));
                        }
                    }
                    h->drawQuad(quad(x, y, x + 90, y + 70, 0xe0ffffffu));
                }
            }
            h->device->endScene();
        }
        ASSERT_EQ(fast.pixels(), general.pixels());
    });
}

// draw(h) over a target cleared to one colour with the texture of texels
// bound, on one, two and eight threads, with the fast paths and without: every
// picture the same, in each copy of the fast loops.
void expectTheSamePixelsOnEveryPath(int32_t width, int32_t height, const std::function<uint32_t(int, int)>& texels,
                                    const std::function<void(DeviceHarness&)>& draw) {
    forEachKernelCopy([&](KernelCopy) {
        std::vector<std::vector<uint32_t>> results;
        for (const int32_t threads : {1, 2, 8}) {
            for (const bool fastPaths : {true, false}) {
                DeviceHarness h(width, height, nullptr, threads);
                h.device->setFastPaths(fastPaths);
                const auto texture = h.texture(64, 64, texels);
                h.engineStates();
                h.device->clear(CLEAR_TARGET, 0xff406080u, 0);
                h.device->setTexture(0, texture);
                draw(h);
                h.device->endScene();
                results.push_back(h.pixels());
            }
        }
        for (size_t i = 1; i < results.size(); ++i) ASSERT_EQ(results[i], results[0]) << i;
    });
}

// Lines of text drawn as one triangle list each, the way the engine draws
// glyphs: small quads one texel per pixel, overlapping their neighbours,
// some in another colour, clipped by the scissor or the target, reading past
// the atlas's edge, taller than a batch of rows, on half pixels, or broken by
// a turned triangle; on one thread, two and eight, whose bands cut through them.
TEST(DeviceFastPaths, LinesOfGlyphQuadsInOneListGiveTheSamePixelsAsTheGeneralPath) {
    auto atlas = [](int x, int y) {
        const uint32_t alpha = (x % 9) > 2 && (y % 11) > 1 ? 255u : static_cast<uint32_t>((x * 7 + y * 13) % 256);
        return alpha << 24 | 0x00ffffffu;
    };
    auto line = [](float left, float top, int glyphs, int line) {
        std::vector<Vertex> list;
        for (int g = 0; g < glyphs; ++g) {
            const int cell = line * glyphs + g;
            const float w = 3 + static_cast<float>(cell % 13),
                        h = (cell % 17 == 0) ? 90 : 5 + static_cast<float>(cell % 9);
            const float x = left + g * (w - 2),
                        y = top + static_cast<float>((cell * 5) % 4) + (cell % 23 == 0 ? 0.5f : 0);
            // Cells along the atlas, the last ones past its right edge.
            const float u = static_cast<float>((cell % 12) * 6) / 64, v = static_cast<float>((cell / 12) % 4 * 12) / 64;
            const uint32_t color = cell % 7 == 0 ? 0xc0ff2080u : (cell % 5 == 0 ? 0xffffffffu : 0xff1a1a26u);
            std::vector<Vertex> q =
                quad(x, y, x + w, y + h, color, u + 0.5f / 64, v + 0.5f / 64, u + (w + 0.5f) / 64, v + (h + 0.5f) / 64);
            if (cell % 29 == 0) {
                q[2].x += 3;
                q[1].y -= 2;
            }
            list.insert(list.end(), {q[0], q[1], q[2], q[0], q[2], q[3]});
        }
        return list;
    };
    expectTheSamePixelsOnEveryPath(220, 160, atlas, [&](DeviceHarness& h) {
        h.device->setSamplerFilter(0, TextureFilter::Linear, TextureFilter::Linear);
        for (int l = 0; l < 12; ++l) {
            h.device->setScissorTestEnable(l % 4 == 3);
            h.device->setScissorRect(ScissorRect{17, 30, 190, 140});
            const int glyphs = l == 5 ? 150 : 30;
            const std::vector<Vertex> list = line(-6.0f + l * 3, -4.0f + l * 14, glyphs, l);
            h.draw(PrimitiveType::TriangleList, list, static_cast<int32_t>(list.size() / 3));
        }
    });
}

// One long line of glyphs two pixels apart, each a whole number of groups of
// texels wide on every copy of the loops, so that one run holds more quads
// than the loops take at once.
TEST(DeviceFastPaths, ALongLineOfCloseGlyphsGivesTheSamePixelsAsTheGeneralPath) {
    auto atlas = [](int x, int y) {
        const uint32_t alpha = (x % 7) > 1 && (y % 5) > 0 ? 255u : static_cast<uint32_t>((x * 11 + y * 3) % 256);
        return alpha << 24 | 0x00ffffffu;
    };
    expectTheSamePixelsOnEveryPath(240, 40, atlas, [&](DeviceHarness& h) {
        h.device->setSamplerFilter(0, TextureFilter::Linear, TextureFilter::Linear);
        std::vector<Vertex> list;
        for (int g = 0; g < 110; ++g) {
            const float x = 4.0f + static_cast<float>(g) * 2, y = 6.0f + static_cast<float>(g % 3);
            const float u = static_cast<float>((g % 5) * 12) / 64, v = static_cast<float>((g % 4) * 12) / 64;
            const std::vector<Vertex> q =
                quad(x, y, x + 16, y + 12, 0xff1a1a26u, u + 0.5f / 64, v + 0.5f / 64, u + 16.5f / 64, v + 12.5f / 64);
            list.insert(list.end(), {q[0], q[1], q[2], q[0], q[2], q[3]});
        }
        h.draw(PrimitiveType::TriangleList, list, static_cast<int32_t>(list.size() / 3));
    });
}

// Quads one texel per pixel whose rows' texture coordinates are worked out
// a row at a time: on the texel grid and off it (a tiny v, a third of a
// texel), far down or far up the texture (up to where coordinates are
// bounded) or running past its last row, at whole, half and quarter rows and
// partly above the target, as fans and as a triangle list, narrow and wide
// enough to be trimmed to their texels with alpha.
TEST(DeviceFastPaths, QuadRowsOnAndOffTheTexelGridGiveTheSamePixelsAsTheGeneralPath) {
    auto texels = [](int x, int y) {
        return (static_cast<uint32_t>(x * 37 + y * 101) % 256) << 24 | static_cast<uint32_t>(x * 4) << 16 |
               static_cast<uint32_t>(y * 4);
    };
    const float vs[] = {0, 5.0f / 64, 1e-9f, 1.0f / 3, 0.5f / 64, 9000.0f, -9000.0f, -2.75f, 4194303.0f, 50.0f / 64};
    const float ys[] = {3, 20.5f, 41.25f, -30.75f};
    expectTheSamePixelsOnEveryPath(240, 120, texels, [&](DeviceHarness& h) {
        for (const bool linear : {true, false}) {
            const TextureFilter filter = linear ? TextureFilter::Linear : TextureFilter::Point;
            h.device->setSamplerFilter(0, filter, filter);
            std::vector<Vertex> list;
            for (size_t i = 0; i < std::size(vs); ++i) {
                const float x = 4.0f + static_cast<float>(i) * 19 + (linear ? 2 : 0), y = ys[i % std::size(ys)];
                const std::vector<Vertex> q =
                    quad(x, y, x + 16, y + 70, 0xffffffffu, 0.25f, vs[i], 0.25f + 16.0f / 64, vs[i] + 70.0f / 64);
                h.drawQuad(q);
                const float w = i % 2 == 0 ? 16 : 40, u = i % 2 == 0 ? 0.5f : 0.25f;
                const std::vector<Vertex> below =
                    quad(x, y + 40, x + w, y + 60, 0xc0ffffffu, u, vs[i], u + w / 64, vs[i] + 20.0f / 64);
                list.insert(list.end(), {below[0], below[1], below[2], below[0], below[2], below[3]});
            }
            h.draw(PrimitiveType::TriangleList, list, static_cast<int32_t>(list.size() / 3));
        }
    });
}

// A frame's clear followed by a backdrop: one that covers the whole target
// with opaque pixels hides the clear, the others leave some of it showing
// (over what the frame before drew), as on the general path.
TEST(DeviceFastPaths, ABackdropOverTheClearedTargetGivesTheSamePixelsAsTheGeneralPath) {
    struct Case {
        const char* name;
        float right, bottom;
        uint32_t color, holeAlpha;
        bool blend, scissor, stencil;
    };
    const Case cases[] = {
        {"opaque over all", 64, 48, 0xffffffffu, 0xff, true, false, false},
        {"tinted and unblended", 64, 48, 0x80ff8040u, 0x00, false, false, false},
        {"a pixel short", 63.5f, 48, 0xffffffffu, 0xff, true, false, false},
        {"a row short", 64, 47, 0xffffffffu, 0xff, true, false, false},
        {"translucent", 64, 48, 0xfeffffffu, 0xff, true, false, false},
        {"a clear texel", 64, 48, 0xffffffffu, 0x00, true, false, false},
        {"scissored", 64, 48, 0xffffffffu, 0xff, true, true, false},
        {"stencilled", 64, 48, 0xffffffffu, 0xff, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DeviceHarness fast(64, 48), general(64, 48);
        general.device->setFastPaths(false);
        for (DeviceHarness* h : {&fast, &general}) {
            const auto backdrop = h->texture(64, 64, [&](int x, int y) {
                return ((x == 20 && y == 30) ? c.holeAlpha << 24 : 0xff000000u) | static_cast<uint32_t>(x * 3 + y);
            });
            h->engineStates();
            // The stencil passes above row 40 only.
            h->device->clear(CLEAR_TARGET | CLEAR_STENCIL, 0xff00ff00u, 0);
            h->device->setScissorRect(ScissorRect{0, 0, 64, 40});
            h->device->setScissorTestEnable(true);
            h->device->clear(CLEAR_STENCIL, 0, 1);
            h->device->setScissorTestEnable(false);
            h->device->endScene();
            h->device->present();
            h->device->beginScene();
            h->device->clear(CLEAR_TARGET, 0xff102030u, 0);
            h->device->setScissorTestEnable(c.scissor);
            h->device->setStencilEnable(c.stencil);
            h->device->setStencilFunc(CompareFunc::Equal, 1, 0xff);
            h->device->setAlphaBlendEnable(c.blend);
            h->device->setTexture(0, backdrop);
            h->drawQuad(quad(0, 0, c.right, c.bottom, c.color, 0, 0, 1, 0.75f));
            h->device->endScene();
        }
        EXPECT_EQ(fast.pixels(), general.pixels());
    }
}

// Sprites at random fractional positions, so that both bilinear weights are
// fractions: one texel per pixel, scaled, and as pairs of triangles in a
// list, in every colour whose halves are kept, modulated or taken whole,
// over texels opaque, translucent and white, blended, stored and stencilled,
// on 1, 2 and 8 threads against the general path on one.
void drawFractionalSprites(DeviceHarness& h, uint32_t seed) {
    std::mt19937 random(seed);
    auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(random); };
    const std::vector<std::shared_ptr<Texture>> textures = {
        h.texture(64, 48,
                  [](int x, int y) { return 0xff000000u | static_cast<uint32_t>(x * 2654435761u ^ y * 40503u); }),
        h.texture(128, 128,
                  [](int x, int y) {
                      const uint32_t p = static_cast<uint32_t>(x * 2246822519u ^ y * 3266489917u);
                      if ((x / 9 + y / 7) % 3 == 0) return p | 0xff000000u;
                      return (x / 5 + y / 11) % 4 == 0 ? p & 0x00ffffffu : p;
                  }),
        h.texture(96, 40,
                  [](int x, int y) { return static_cast<uint32_t>((x * 7 + y * 13) % 256) << 24 | 0x00ffffffu; }),
    };
    // Red-blue and green-alpha halves kept (255, 255), modulated, or zero.
    const uint32_t colors[] = {0xffffffffu, 0xb3ffffffu, 0xffff80ffu, 0xff40ff80u, 0x80402010u,
                               0xff402010u, 0x00ffffffu, 0xffffff00u, 0x01ffffffu, 0xfe00ff00u};
    h.engineStates();
    h.device->clear(CLEAR_TARGET | CLEAR_STENCIL, 0xff304050u, 0);
    // A stencil of horizontal bars, for the masked draws.
    h.device->setStencilEnable(true);
    h.device->setColorWriteEnable(0);
    h.device->setStencilFunc(CompareFunc::Equal, 0, 0xff);
    h.device->setStencilOps(StencilOp::Keep, StencilOp::IncrSat);
    for (int bar = 0; bar < 8; ++bar) h.drawQuad(quad(-5, bar * 37.3f, 260, bar * 37.3f + 17.6f, 0xffffffffu));
    h.device->setColorWriteEnable(COLOR_WRITE_ALL);
    h.device->setStencilOps(StencilOp::Keep, StencilOp::Keep);
    for (int i = 0; i < 120; ++i) {
        const auto& texture = textures[random() % textures.size()];
        const float tw = static_cast<float>(texture->width()), th = static_cast<float>(texture->height());
        h.device->setTexture(0, texture);
        const TextureFilter filter = random() % 4 ? TextureFilter::Linear : TextureFilter::Point;
        h.device->setSamplerFilter(0, filter, filter);
        const int blend = static_cast<int>(random() % 4);
        h.device->setAlphaBlendEnable(blend != 0);
        h.device->setBlendFactors(blend == 3 ? Blend::One : Blend::SrcAlpha,
                                  blend == 3 ? Blend::Zero : Blend::InvSrcAlpha);
        const bool masked = random() % 5 == 0;
        h.device->setStencilEnable(masked);
        h.device->setStencilFunc(CompareFunc::Equal, 1, 0xff);
        const uint32_t color = colors[random() % std::size(colors)];
        // The texels a pixel spans across and down: one, or the whole texture over the quad.
        float w = tw, hgt = th, across = 1, down = 1;
        if (random() % 4 == 0) {
            w = uniform(3, 300);
            hgt = uniform(3, 200);
            across = tw / w;
            down = th / hgt;
        }
        const float x = uniform(-w / 2, 256 - w / 2), y = uniform(-hgt / 2, 300 - hgt / 2);
        // The engine's half-texel offsets, now and then a window shifted across the texture.
        const float u0 = random() % 3 == 0 ? uniform(-0.2f, 0.5f) : 0,
                    v0 = random() % 3 == 0 ? uniform(-0.2f, 0.5f) : 0;
        const float du = 0.5f / tw, dv = 0.5f / th;
        const std::vector<Vertex> q = quad(x, y, x + w, y + hgt, color, u0 + du * across, v0 + dv * down,
                                           u0 + w * across / tw + du * across, v0 + hgt * down / th + dv * down);
        if (random() % 3 == 0) {
            h.draw(PrimitiveType::TriangleList, {q[0], q[1], q[2], q[0], q[2], q[3]}, 2);
        } else {
            h.drawQuad(q);
        }
    }
    h.device->endScene();
}

TEST(DeviceFastPaths, SpritesAtFractionalPositionsInEveryColourAndBlendGiveTheSamePixelsAsTheGeneralPath) {
    forEachKernelCopy([](KernelCopy) {
        for (uint32_t seed = 1; seed <= 4; ++seed) {
            DeviceHarness general(256, 300, nullptr, 1);
            general.device->setFastPaths(false);
            drawFractionalSprites(general, seed);
            for (const int32_t threads : {1, 2, 8}) {
                DeviceHarness fast(256, 300, nullptr, threads);
                drawFractionalSprites(fast, seed);
                const std::vector<uint32_t> got = fast.pixels(), expected = general.pixels();
                const size_t wrong =
                    static_cast<size_t>(std::mismatch(got.begin(), got.end(), expected.begin()).first - got.begin());
                ASSERT_EQ(wrong, got.size()) << "seed " << seed << ", " << threads << " threads, first at ("
                                             << wrong % 256 << ", " << wrong / 256 << ")";
            }
        }
    });
}

TEST(DeviceFastPaths, RandomScenesGiveTheSamePixelsAsTheGeneralPath) {
    forEachKernelCopy([](KernelCopy) {
        for (uint32_t seed = 1; seed <= 12; ++seed) {
            DeviceHarness fast(200, 150), general(200, 150);
            general.device->setFastPaths(false);
            drawRandomScene(fast, seed);
            drawRandomScene(general, seed);
            ASSERT_EQ(fast.pixels(), general.pixels()) << "seed " << seed;
            const size_t n = 200 * 150;
            ASSERT_TRUE(std::equal(fast.device->stencilBuffer(), fast.device->stencilBuffer() + n,
                                   general.device->stencilBuffer()))
                << "seed " << seed;
        }
    });
}

// Masks that move from frame to frame, over stencils cleared whole, in rows
// at the top or bottom of the last masks (then whole), in part of each row,
// to another value, and a frame repeated (so not drawn): each frame comes
// out, pixels and stencil, as on the general path, which sets all that a
// clear covers.
TEST(DeviceFastPaths, StencilClearsBetweenMovingMasksGiveTheSameStencilAndPixelsAsTheGeneralPath) {
    struct Frame {
        ScissorRect cleared[2];  // the stencil clears'; empty: none
        uint8_t value;
        bool withTarget;
        float maskX, maskY;
    };
    const ScissorRect all{0, 0, 256, 192}, none{0, 0, 0, 0};
    const Frame frames[] = {
        {{all, none}, 0, false, 20, 20},
        {{all, none}, 0, false, 120, 100},
        {{all, none}, 0, false, 120, 100},
        {{ScissorRect{0, 0, 256, 120}, none}, 0, false, 30, 10},
        {{ScissorRect{0, 150, 256, 192}, none}, 0, false, 60, 40},
        {{ScissorRect{0, 30, 256, 60}, none}, 0, false, 150, 120},
        {{ScissorRect{0, 0, 256, 130}, all}, 0, false, 100, 125},
        {{ScissorRect{0, 150, 256, 192}, all}, 0, false, 40, 60},
        {{none, none}, 0, false, 90, 70},
        {{all, none}, 3, true, 10, 110},
        {{ScissorRect{40, 0, 200, 192}, none}, 3, false, 100, 30},
        {{all, none}, 3, false, 170, 5},
        {{all, none}, 0, true, 5, 140},
    };
    auto texels = [](int x, int y) { return static_cast<uint32_t>(x * 2654435761u ^ y * 40503u) | 0x80000000u; };
    std::vector<std::unique_ptr<DeviceHarness>> devices;
    for (const int32_t threads : {1, 1, 8})
        devices.push_back(std::make_unique<DeviceHarness>(256, 192, nullptr, threads));
    devices[0]->device->setFastPaths(false);
    std::vector<std::shared_ptr<Texture>> textures;
    for (auto& h : devices) textures.push_back(h->texture(64, 64, texels));
    for (size_t f = 0; f < std::size(frames); ++f) {
        const Frame& frame = frames[f];
        for (size_t i = 0; i < devices.size(); ++i) {
            DeviceHarness& h = *devices[i];
            Device& d = *h.device;
            if (f > 0) d.beginScene();
            h.engineStates();
            d.setScissorTestEnable(false);
            d.clear(CLEAR_TARGET, 0xff102030u, 0);
            for (const ScissorRect& cleared : frame.cleared) {
                if (cleared.right <= cleared.left) continue;
                d.setScissorTestEnable(true);
                d.setScissorRect(cleared);
                d.clear(CLEAR_STENCIL | (frame.withTarget ? CLEAR_TARGET : 0), 0xff405060u, frame.value);
                d.setScissorTestEnable(false);
            }
            d.setStencilEnable(true);
            d.setColorWriteEnable(0);
            d.setStencilFunc(CompareFunc::Always, 0, 0xff);
            d.setStencilOps(StencilOp::Keep, StencilOp::IncrSat);
            h.drawQuad(quad(frame.maskX, frame.maskY, frame.maskX + 80.5f, frame.maskY + 60.25f, WHITE));
            d.setColorWriteEnable(COLOR_WRITE_ALL);
            d.setStencilFunc(CompareFunc::Equal, static_cast<uint8_t>(frame.value + 1), 0xff);
            d.setStencilOps(StencilOp::Keep, StencilOp::Keep);
            d.setTexture(0, textures[i]);
            h.drawQuad(quad(0, 0, 256, 192, WHITE, 0, 0, 1, 1));
            d.setTexture(0, nullptr);
            d.setStencilEnable(false);
            d.endScene();
            ASSERT_EQ(d.present(), Result::Ok);
        }
        for (size_t i = 1; i < devices.size(); ++i) {
            ASSERT_EQ(devices[i]->pixels(), devices[0]->pixels()) << "frame " << f << ", device " << i;
            ASSERT_TRUE(std::equal(devices[i]->device->stencilBuffer(), devices[i]->device->stencilBuffer() + 256 * 192,
                                   devices[0]->device->stencilBuffer()))
                << "frame " << f << ", device " << i;
        }
    }
    EXPECT_LT(devices[1]->device->framesDrawn(), std::size(frames));
}

}  // namespace
}  // namespace QV::host::d3d9::test
