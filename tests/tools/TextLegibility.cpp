#include "tests/tools/TextLegibility.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <tuple>

#include "engine/core/DisplayListRenderer.h"
#include "engine/core/EngineServices.h"
#include "engine/core/Manager_Bitmap.h"
#include "engine/core/RenderDevice.h"
#include "engine/display/Bitmap.h"
#include "engine/display/BitmapFont.h"
#include "engine/display/DisplayObjectContainer.h"
#include "engine/display/FontRegistry.h"
#include "engine/display/Matrix.h"
#include "engine/display/QvFontManager.h"
#include "engine/display/TextField.h"
#include "engine/display/Tooltip.h"
#include "game/session/CustomInventory.h"
#include "game/session/FoundItemQueue.h"
#include "game/session/Game.h"
#include "game/session/Journal.h"
#include "host/d3d9/Device.h"

namespace QV::test {

namespace {

constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;
// Atlas alpha (0-255) above which a texel is ink, and at or above which it is
// the glyph's solid core.
constexpr float kInk = 13.0f;
constexpr float kCore = 250.0f;
// How far a drawn core pixel may lie from the glyph colour, per channel.
constexpr int kColourSlack = 48;
// Share of the core pixels that must show the glyph colour; below the
// least share the text is wholly under something else (a panel opened over
// it) and not seen at all.
constexpr double kShownShare = 0.9;
constexpr double kUnseenShare = 0.1;

struct Box {
    float left = 1e9f, top = 1e9f, right = -1e9f, bottom = -1e9f;
    bool empty() const { return right <= left || bottom <= top; }
    void add(const Point& p) {
        left = std::min(left, p.x);
        top = std::min(top, p.y);
        right = std::max(right, p.x);
        bottom = std::max(bottom, p.y);
    }
    void add(const Box& b) {
        add(Point{b.left, b.top});
        add(Point{b.right, b.bottom});
    }
};

std::string describe(const Box& b) {
    char text[96];
    std::snprintf(text, sizeof text, "(%.0f, %.0f) to (%.0f, %.0f)", b.left, b.top, b.right, b.bottom);
    return text;
}

Box stageBox(const Matrix& m, float left, float top, float right, float bottom) {
    Box out;
    for (const Point& corner : {Point{left, top}, Point{right, top}, Point{left, bottom}, Point{right, bottom}})
        out.add(m.transformPoint(corner));
    return out;
}

// Relative luminance of an sRGB colour, channels 0 to 1.
double luminance(double r, double g, double b) {
    const auto linear = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
}

double luminanceOf(uint32_t pixel) {
    return luminance(((pixel >> 16) & 0xff) / 255.0, ((pixel >> 8) & 0xff) / 255.0, (pixel & 0xff) / 255.0);
}

double contrast(double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); }

// The names from the stage down to the object, for the report.
std::string pathOf(DisplayObject* object) {
    std::string path;
    for (DisplayObject* o = object; o; o = o->getParent()) {
        const std::string name = o->name.c_str();
        if (name.empty()) continue;
        path = path.empty() ? name : name + "/" + path;
    }
    return path;
}

// The stage transform of an object as the last frame drew it.
Matrix stageMatrix(const DisplayObject& object) {
    Matrix m;
    Matrix::multiply(m, object.localMatrix, object.worldMatrix);
    return m;
}

// The part of a glyph's atlas rectangle that holds ink, in texels from its
// corner; empty when the glyph draws nothing.
struct InkTexels {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool empty() const { return right <= left; }
};

InkTexels inkOfGlyph(int32_t texture, int x0, int y0, int width, int height) {
    static std::map<std::tuple<int32_t, int, int, int, int>, InkTexels> known;
    const auto key = std::make_tuple(texture, x0, y0, width, height);
    if (auto it = known.find(key); it != known.end()) return it->second;
    InkTexels ink{width, height, 0, 0};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            if (x0 + x < 0 || y0 + y < 0) continue;
            if (services().bitmapManager->alphaAt(texture, static_cast<uint32_t>(x0 + x),
                                                  static_cast<uint32_t>(y0 + y)) <= kInk)
                continue;
            ink = {std::min(ink.left, x), std::min(ink.top, y), std::max(ink.right, x + 1), std::max(ink.bottom, y + 1)};
        }
    if (ink.right <= ink.left) ink = {};
    known[key] = ink;
    return ink;
}

// One glyph's quad in the field's coordinates and its rectangle in the atlas.
struct Glyph {
    int32_t code = 0;
    float left = 0, top = 0, right = 0, bottom = 0;
    // The top of the glyph's line: its top less its own offset.
    float line = 0;
    int texX = 0, texY = 0, texWidth = 0, texHeight = 0;
    InkTexels ink;
};

std::vector<Glyph> glyphsOf(const TextField& field, const TextLayout& layout, const BitmapFont& font) {
    Array<int32_t> codes;
    field.text.toCodePoints(codes);
    int32_t shown = std::min<int32_t>(layout.glyphCount, codes.count());
    if (field.visibleCharacters >= 0) shown = std::min(shown, field.visibleCharacters);
    std::vector<Glyph> glyphs;
    const int32_t texture = font.atlas ? font.atlas->textureId : 0;
    for (int32_t i = 0; i < shown; ++i) {
        const float* v = layout.positions.data() + static_cast<size_t>(i) * TextLayout::FLOATS_PER_GLYPH;
        const float* t = layout.texCoords.data() + static_cast<size_t>(i) * TextLayout::FLOATS_PER_GLYPH;
        if (std::all_of(v, v + TextLayout::FLOATS_PER_GLYPH, [](float f) { return f == 0.0f; })) continue;
        Glyph g;
        g.code = codes[i];
        g.left = v[0];
        g.top = v[1];
        g.right = v[4];
        g.bottom = v[5];
        const BitmapGlyph* own = font.glyph(g.code);
        g.line = g.top - (own ? own->yOffset : 0.0f);
        g.texX = static_cast<int>(std::lround(t[0] * FONT_ATLAS_SIZE));
        g.texY = static_cast<int>(std::lround(t[1] * FONT_ATLAS_SIZE));
        g.texWidth = static_cast<int>(std::lround((t[4] - t[0]) * FONT_ATLAS_SIZE));
        g.texHeight = static_cast<int>(std::lround((t[5] - t[1]) * FONT_ATLAS_SIZE));
        if (g.texWidth > 0 && g.texHeight > 0 && texture)
            g.ink = inkOfGlyph(texture, g.texX, g.texY, g.texWidth, g.texHeight);
        glyphs.push_back(g);
    }
    return glyphs;
}

// The box a clip's "<name>_marker" placeholder marks, where the game writes
// the clip's text; empty when the field's clip has none.
Box markedBox(const TextField& field) {
    DisplayObjectContainer* clip = field.getParent();
    if (!clip) return {};
    DisplayObject* marker = clip->getChildByName(String(clip->name).concat("_marker"), true);
    DisplayObjectContainer* placeholder = marker ? marker->asContainer() : nullptr;
    DisplayObject* first = placeholder ? placeholder->getChildAt(0) : nullptr;
    DisplayObjectContainer* holder = marker ? marker->getParent() : nullptr;
    if (!first || !holder) return {};
    const Rect r = measureDisplayObject(first, marker->localMatrix);
    return stageBox(stageMatrix(*holder), r.x, r.y, r.x + r.width, r.y + r.height);
}

// The pictures drawn in the object's subtree, united: what its texts stand on.
void unitePictures(DisplayObject* object, float alpha, Box& out) {
    if (!object || !object->visible || object->maskedObject.get()) return;
    alpha *= object->alpha * object->colorMultiplier[3];
    if (alpha <= 0.05f) return;
    if (object->isBitmap() && object->screenRect.width > 0 && object->screenRect.height > 0) {
        const Rect& r = object->screenRect;
        out.add(Box{r.x, r.y, r.x + r.width, r.y + r.height});
    }
    if (DisplayObjectContainer* container = object->asContainer())
        for (int32_t i = 0; DisplayObject* child = container->getChildAt(i); ++i) unitePictures(child, alpha, out);
}

bool overlaps(const Box& a, const Box& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// The clip whose art a text stands on: its nearest enclosing clip whose
// pictures reach under the text (a label beside its check box stands on the
// panel that holds both), with those pictures united.
DisplayObjectContainer* groundClipOf(const TextField& field, const Box& ink, Box* art = nullptr) {
    for (DisplayObjectContainer* clip = field.getParent(); clip; clip = clip->getParent()) {
        Box pictures;
        unitePictures(clip, 1.0f, pictures);
        if (pictures.empty() || !overlaps(pictures, ink)) continue;
        if (art) *art = pictures;
        return clip;
    }
    return nullptr;
}

// The art a text stands on, united.
Box groundOf(const TextField& field, const Box& ink) {
    Box art;
    groundClipOf(field, ink, &art);
    return art;
}

// Where a field lays its lines out on the stage: its own rectangle.
Box fieldBox(const TextField& field) { return stageBox(stageMatrix(field), 0, 0, field.width, field.height); }

// The centred text that another clip holds where its art marks a box for it;
// null when it has none.
TextField* centredTextOf(DisplayObject* clip) {
    DisplayObjectContainer* c = clip && clip->visible ? clip->asContainer() : nullptr;
    auto* text = c ? dynamic_cast<TextField*>(c->getChildByName("text_tag", false)) : nullptr;
    if (!text || !text->visible || text->text.length() == 0 || text->alignment != TEXT_ALIGN_CENTER) return nullptr;
    return markedBox(*text).empty() ? nullptr : text;
}

// For a centred text written where its art marks a box, and one stacked
// above or below it on the same panel (their clips side by side in one
// container, standing on the same art, their lines mostly over one another
// across): the other's text and centre line when the two centre lines
// differ; "" when none does.
std::string offCentreBeside(const TextField& field) {
    constexpr float kCentreSlack = 3.0f;
    DisplayObjectContainer* clip = field.getParent();
    DisplayObjectContainer* panel = clip ? clip->getParent() : nullptr;
    if (!panel) return {};
    const Box own = fieldBox(field);
    const float centre = (own.left + own.right) / 2;
    DisplayObjectContainer* ground = groundClipOf(field, own);
    for (int32_t i = 0; DisplayObject* other = panel->getChildAt(i); ++i) {
        TextField* text = other == clip ? nullptr : centredTextOf(other);
        if (!text) continue;
        const Box box = fieldBox(*text);
        // A text on a picture of its own (a row of a list) keeps to that picture's centre.
        if (groundClipOf(*text, box) != ground) continue;
        const float across = std::min(own.right, box.right) - std::max(own.left, box.left);
        const bool stacked = box.bottom <= own.top + 0.5f || box.top >= own.bottom - 0.5f;
        if (!stacked || across < 0.5f * std::max(own.right - own.left, box.right - box.left)) continue;
        const float theirs = (box.left + box.right) / 2;
        if (std::abs(theirs - centre) <= kCentreSlack) continue;
        char line[96];
        std::snprintf(line, sizeof line, "its lines are centred on x %.0f, those of ", centre);
        char at[48];
        std::snprintf(at, sizeof at, " beside it on x %.0f", theirs);
        return line + ("\"" + std::string(text->text.c_str()) + "\"") + at;
    }
    return {};
}

bool inside(const Box& inner, const Box& outer, float margin) {
    constexpr float kSlack = 0.5f;
    return inner.left >= outer.left + margin - kSlack && inner.top >= outer.top + margin - kSlack &&
           inner.right <= outer.right - margin + kSlack && inner.bottom <= outer.bottom - margin + kSlack;
}

bool within(DisplayObject* object, DisplayObject* container) {
    for (DisplayObject* at = object; at; at = at->getParent())
        if (at == container) return true;
    return false;
}

// The HUD's panels that open over the game (the strategy guide, the pause
// menu, its help screen, the journal) cover what the game shows beneath
// them, and their own letters may fall where a text beneath lies. So do the
// pictures of found items while they are announced, drawn above everything
// (in their popup or alone) until they have flown into their slots, even
// over a panel opened meanwhile. A tooltip's box lies above everything while
// the pointer rests on its target: a text it falls on waits until it goes.
bool underOpenPanel(DisplayObject* field) {
    if (auto* text = dynamic_cast<TextField*>(field)) {
        const Box box = stageBox(stageMatrix(*text), 0, 0, text->width, text->height);
        for (const Tooltip::TooltipItem* item : Tooltip::items()) {
            TextField* tip = item->textField.get();
            if (!tip || tip == text || !tip->getParent() || !tip->visible) continue;
            if (overlaps(box, stageBox(stageMatrix(*tip), 0, 0, tip->width, tip->height))) return true;
        }
    }
    Game* game = currentGame();
    CustomInventory* hud = game ? game->hud : nullptr;
    if (!hud) return false;
    if (const FoundItemQueue* found = hud->foundItems.get();
        found && found->phase() != FoundItemQueue::Phase::idle && !(found->popup() && within(field, found->popup())))
        return true;
    DisplayObject* journal = game->journal && game->journal->getParent() ? game->journal : nullptr;
    for (DisplayObject* panel : {hud->guide.get(), hud->pauseMenu.get(),
                                 static_cast<DisplayObject*>(hud->helpScreen), journal}) {
        if (panel && panel->getParent() && panel->visible && !within(field, panel)) return true;
    }
    return false;
}

}  // namespace

void TextLegibility::collect(DisplayObject* object, float alpha, const float* color, std::vector<Drawn>& out) {
    if (!object || !object->visible || object->maskedObject.get()) return;
    alpha *= object->alpha * object->colorMultiplier[3];
    if (alpha <= 0.01f) return;
    const float mine[3] = {color[0] * object->colorMultiplier[0], color[1] * object->colorMultiplier[1],
                           color[2] * object->colorMultiplier[2]};
    if (DisplayObjectContainer* container = object->asContainer())
        for (int32_t i = 0; DisplayObject* child = container->getChildAt(i); ++i) collect(child, alpha, mine, out);
    auto* field = dynamic_cast<TextField*>(object);
    if (!field || field->text.length() == 0 || field->styles.count() == 0 || field->visibleCharacters == 0) return;
    const TextStyle& style = field->styles[0];
    const Matrix m = stageMatrix(*field);
    char place[48], form[256];
    std::snprintf(place, sizeof place, "%.1f %.1f ", m.tx, m.ty);
    std::snprintf(form, sizeof form, "%.2f %.2f %.2f %.2f %.1f %.1f|%.3f %.3f %.3f %.3f|%d|", m.a, m.b, m.c, m.d,
                  field->width, field->height, alpha * style.alpha, mine[0] * style.red, mine[1] * style.green,
                  mine[2] * style.blue, field->visibleCharacters);
    out.push_back({field, place, form + std::string(field->text.c_str())});
}

std::vector<std::string> TextLegibility::afterFrame(DisplayObjectContainer* stage) {
    std::vector<Drawn> fields;
    const float white[3] = {1, 1, 1};
    collect(stage, 1.0f, white, fields);
    std::map<const DisplayObject*, Seen> now;
    std::vector<std::string> faults;
    judgedNow.clear();
    const host::d3d9::Device* device = renderDevice();
    const auto tell = [&](const std::optional<std::vector<std::string>>& found) {
        ++judged;
        if (!lastPlace.empty()) judgedNow.push_back(lastPlace);
        for (const std::string& fault : *found)
            if (told.insert(fault).second) faults.push_back(fault);
    };
    for (const Drawn& drawn : fields) {
        TextField* field = drawn.field;
        Seen entry;
        if (auto it = seen.find(field); it != seen.end() && it->second.field.get() == field) entry = it->second;
        if (entry.form != drawn.form) {
            entry = Seen{Handle<DisplayObject>(field), drawn.form, drawn.place};
        } else if (entry.place != drawn.place) {
            // The same text moving on, as credits roll: judged for how it reads once it has moved a while.
            entry.place = drawn.place;
            entry.sameFrames = entry.stillFrames = 0;
            entry.judged = false;
            ++entry.movingFrames;
        }
        ++entry.sameFrames;
        float color[4];
        std::sscanf(drawn.form.substr(drawn.form.find('|') + 1).c_str(), "%f %f %f %f", &color[3], &color[0], &color[1],
                    &color[2]);
        if (!entry.judgedMoving && entry.movingFrames >= kLongestWait && device) {
            entry.judgedMoving = true;
            if (const auto found = judge(*field, color, color[3] < 0.99f, true, underOpenPanel(field)))
                tell(found);
            else
                entry.judgedMoving = false, entry.movingFrames = kLongestWait / 2;
        }
        if (!entry.judged && entry.sameFrames >= kSettleFrames && device) {
            // A coarse fingerprint of the pixels under the field.
            const Matrix m = stageMatrix(*field);
            const Box box = stageBox(m, 0, 0, field->width, field->height);
            uint64_t hash = 1469598103934665603ull;
            for (int y = std::max(0, static_cast<int>(box.top)); y < std::min<int>(kScreenHeight, box.bottom); y += 3)
                for (int x = std::max(0, static_cast<int>(box.left)); x < std::min<int>(kScreenWidth, box.right); x += 3)
                    hash = (hash ^ device->pixel(x, y)) * 1099511628211ull;
            entry.stillFrames = hash == entry.pixels ? entry.stillFrames + 1 : 0;
            entry.pixels = hash;
            if (entry.stillFrames >= kStillFrames || entry.sameFrames >= kLongestWait) {
                entry.judged = true;
                if (const auto found = judge(*field, color, color[3] < 0.99f, false, underOpenPanel(field))) {
                    tell(found);
                } else {
                    // Under something else for now: looked at again once that goes.
                    entry.judged = false;
                    entry.sameFrames = kSettleFrames / 2;
                }
            }
        }
        now[field] = entry;
    }
    seen = std::move(now);
    return faults;
}

std::optional<std::vector<std::string>> TextLegibility::judge(TextField& field, const float* color, bool faded,
                                                             bool moving, bool underPanel) {
    std::vector<std::string> faults;
    const auto* fonts = dynamic_cast<const QvFontManager*>(services().textFieldManager);
    const TextLayout* layout = fonts ? fonts->layoutOf(&field) : nullptr;
    const BitmapFont* font = findFont(field.styles[0].fontName);
    const host::d3d9::Device* device = renderDevice();
    lastPlace.clear();
    if (!layout || !font || !device || !services().bitmapManager) return faults;
    const std::string what = "\"" + std::string(field.text.c_str()) + "\" (" + pathOf(&field) + ")";
    const std::vector<Glyph> glyphs = glyphsOf(field, *layout, *font);
    const Matrix m = stageMatrix(field);

    // Where the ink lies.
    Box ink;
    for (const Glyph& g : glyphs) {
        if (g.ink.empty()) continue;
        const float sx = (g.right - g.left) / static_cast<float>(g.texWidth);
        const float sy = (g.bottom - g.top) / static_cast<float>(g.texHeight);
        ink.add(stageBox(m, g.left + g.ink.left * sx, g.top + g.ink.top * sy, g.left + g.ink.right * sx,
                         g.top + g.ink.bottom * sy));
    }
    if (ink.empty()) return faults;
    const Box screen{0, 0, kScreenWidth, kScreenHeight};
    // Wholly off the screen, as a bar slid away: not shown.
    if (ink.right <= 0 || ink.bottom <= 0 || ink.left >= kScreenWidth || ink.top >= kScreenHeight) return faults;
    lastPlace = what + (faded ? " faded" : "") + (moving ? " moving" : "") + " at " + describe(ink);
    const Box marked = markedBox(field);
    const bool fixed = !marked.empty() || !field.autoSize;
    // A moving text passes through its box and the art's edges on its way: only how it reads is judged.
    if (!moving) {
        const Box own = marked.empty() ? stageBox(m, 0, 0, field.width, field.height) : marked;
        if (!inside(ink, own, 0))
            faults.push_back(what + ": its letters lie at " + describe(ink) + ", outside its box " + describe(own));
        // A field that draws its own background stands on that.
        if (const Box ground = field.background ? Box() : groundOf(field, ink);
            !ground.empty() && !inside(ink, ground, 0))
            faults.push_back(what + ": its letters lie at " + describe(ink) + ", beyond the art it stands on " +
                             describe(ground));
        if (!inside(ink, screen, kScreenMargin))
            faults.push_back(what + ": its letters lie at " + describe(ink) + ", off the screen or on its edge");
        if (field.alignment == TEXT_ALIGN_CENTER && !field.wordWrap && fixed && ink.left < own.left + kButtonMargin &&
            ink.right > own.right - kButtonMargin)
            faults.push_back(what + ": its letters fill its box " + describe(own) + " from edge to edge");
        if (field.alignment == TEXT_ALIGN_CENTER && !marked.empty())
            if (const std::string off = offCentreBeside(field); !off.empty()) faults.push_back(what + ": " + off);
    }

    // A wrapped line that starts with a space.
    if (field.wordWrap)
        for (size_t i = 1; i < glyphs.size(); ++i)
            if (glyphs[i].code == ' ' && glyphs[i].line > glyphs[i - 1].line + 0.5f) {
                faults.push_back(what + ": a wrapped line starts with a space");
                break;
            }
    if (faded) return faults;

    // What the frame shows under the glyph boxes: the field's ink strength
    // per pixel, the strongest of the glyphs that reach it.
    Matrix inverse;
    Matrix::invert(inverse, m);
    Box quads;
    for (const Glyph& g : glyphs)
        if (!g.ink.empty()) quads.add(stageBox(m, g.left, g.top, g.right, g.bottom));
    const int x0 = std::max(0, static_cast<int>(std::floor(quads.left)));
    const int y0 = std::max(0, static_cast<int>(std::floor(quads.top)));
    const int x1 = std::min(kScreenWidth, static_cast<int>(std::ceil(quads.right)));
    const int y1 = std::min(kScreenHeight, static_cast<int>(std::ceil(quads.bottom)));
    if (x1 <= x0 || y1 <= y0) return faults;
    const int w = x1 - x0;
    std::vector<float> strength(static_cast<size_t>(w) * (y1 - y0), -1.0f);
    for (const Glyph& g : glyphs) {
        if (g.ink.empty()) continue;
        const Box b = stageBox(m, g.left, g.top, g.right, g.bottom);
        for (int y = std::max(y0, static_cast<int>(b.top)); y < std::min<int>(y1, std::ceil(b.bottom)); ++y)
            for (int x = std::max(x0, static_cast<int>(b.left)); x < std::min<int>(x1, std::ceil(b.right)); ++x) {
                const Point local = inverse.transformPoint(x + 0.5f, y + 0.5f);
                if (local.x < g.left || local.x >= g.right || local.y < g.top || local.y >= g.bottom) continue;
                const int tx = g.texX + static_cast<int>((local.x - g.left) / (g.right - g.left) * g.texWidth);
                const int ty = g.texY + static_cast<int>((local.y - g.top) / (g.bottom - g.top) * g.texHeight);
                const float a = tx < 0 || ty < 0
                                    ? 0.0f
                                    : services().bitmapManager->alphaAt(
                                          font->atlas->textureId, static_cast<uint32_t>(tx), static_cast<uint32_t>(ty));
                float& s = strength[static_cast<size_t>(y - y0) * w + (x - x0)];
                s = std::max(s, std::max(a, 0.0f));
            }
    }
    std::vector<double> behind;
    int cores = 0, shown = 0;
    const int expected[3] = {static_cast<int>(std::lround(color[0] * 255)), static_cast<int>(std::lround(color[1] * 255)),
                             static_cast<int>(std::lround(color[2] * 255))};
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const float s = strength[static_cast<size_t>(y - y0) * w + (x - x0)];
            if (s < 0) continue;
            const uint32_t p = device->pixel(x, y);
            if (s <= kInk) {
                behind.push_back(luminanceOf(p));
            } else if (s >= kCore) {
                // Sampling between texels may move a stroke by a pixel.
                ++cores;
                bool found = false;
                for (int dy = -1; dy <= 1 && !found; ++dy)
                    for (int dx = -1; dx <= 1 && !found; ++dx) {
                        if (x + dx < 0 || y + dy < 0 || x + dx >= kScreenWidth || y + dy >= kScreenHeight) continue;
                        const uint32_t q = device->pixel(x + dx, y + dy);
                        found = std::abs(static_cast<int>((q >> 16) & 0xff) - expected[0]) <= kColourSlack &&
                                std::abs(static_cast<int>((q >> 8) & 0xff) - expected[1]) <= kColourSlack &&
                                std::abs(static_cast<int>(q & 0xff) - expected[2]) <= kColourSlack;
                    }
                shown += found;
            }
        }
    if (cores > 0 && shown < kUnseenShare * cores) return std::nullopt;
    if (cores > 0 && shown < kShownShare * cores && underPanel) return std::nullopt;
    if (!moving && cores > 0 && shown < kShownShare * cores) {
        char share[64];
        std::snprintf(share, sizeof share, "%d%%", 100 * shown / cores);
        faults.push_back(what + ": only " + share + " of its letters show in its colour (cut off or covered)");
    }
    if (!behind.empty()) {
        std::nth_element(behind.begin(), behind.begin() + behind.size() / 2, behind.end());
        const double ground = behind[behind.size() / 2];
        const double ratio = contrast(luminance(color[0], color[1], color[2]), ground);
        if (ratio < kLeastContrast) {
            char text[96];
            std::snprintf(text, sizeof text, ": contrast %.2f to 1 with what lies behind it", ratio);
            faults.push_back(what + text);
        }
    }
    return faults;
}

}  // namespace QV::test
