/*
 * Keeps a grid of text fields in step with the level's hidden objects. `build` picks the items and
 * makes their fields, and `layout` then colours, labels and places them. A find passes through
 * `markFound`, which starts a fade and a timer, to `relayout`, which swaps in the next item and
 * lays out the whole grid again. Timers refer to entries by index, so pending ones must be
 * cancelled before the entries are replaced.
 */
#include "game/session/HiddenObjectList.h"

#include <cstdlib>

#include "engine/display/DisplayObjectContainer.h"
#include "engine/display/TextField.h"
#include "engine/display/Timeout.h"
#include "engine/display/Tween.h"
#include "game/app/StringTable.h"

namespace {

constexpr float kBoxX = 175.0f;
constexpr float kBoxY = 690.0f;
// As long as the fade of 0.7 seconds, so the name changes when the old one has faded out.
constexpr uint32_t kRelayoutDelayMs = 700;
constexpr float kListFadeSeconds = 0.7f;
constexpr float kFoundAlpha = 0.2f;
constexpr float kSnapDistance = 5.0f;

struct Colour {
    float r, g, b;
};

Colour colourOf(const QV::String& kind) {
    if (kind.equals("static")) return {0.0f, 1.0f, 0.0f};
    if (kind.equals("grouped")) return {0.0f, 0.0f, 1.0f};
    if (kind.equals("interactable")) return {1.0f, 1.0f, 0.0f};
    return {1.0f, 1.0f, 1.0f};
}

// Up to a second: the entries drift in one after another.
float arcSeconds() { return static_cast<float>(std::rand()) / static_cast<float>(RAND_MAX); }

}  // namespace

// For a group named KEY with count 3, "GROUP_KEY_3" is tried first, which lets a count have its
// own wording. Otherwise the first "XX" in "GROUP_KEY" becomes 3, and a text without "XX" is used
// unchanged, with no count.
QV::String hoEntryLabel(const HOItemState& item) {
    if (!item.kind.equals("grouped")) return getString(item.name);
    const QV::String counted = QV::String("GROUP_").concat(item.name).concat("_").concatInt(item.count);
    if (hasString(counted)) return getString(counted);
    const std::string base(getString(QV::String("GROUP_").concat(item.name)).c_str());
    const size_t at = base.find("XX");
    if (at == std::string::npos) return QV::String(base.c_str());
    return QV::String(base.substr(0, at).c_str()).concatInt(item.count).concat(base.substr(at + 2).c_str());
}

HiddenObjectList::~HiddenObjectList() { cancelRelayouts(); }

void HiddenObjectList::cancelRelayouts() { QV::clearTimeoutsOf(this); }

void HiddenObjectList::build(QV::DisplayObjectContainer* bar) {
    // A relayout still to come refers to an entry about to go.
    cancelRelayouts();
    if (bar) {
        if (QV::DisplayObjectContainer* old = box.get()) old->removeAndDeleteLater();
        auto* fresh = new QV::DisplayObjectContainer();
        fresh->name = "ho list";
        fresh->setPosition(kBoxX, kBoxY);
        bar->addChild(fresh);
        box = fresh;
    }
    entries.clear();

    HOItemList items = getHOLevelState();
    // The index advances only past items that stay, since a removal moves the next one into its
    // place. Found items are dropped just while more than 12 remain: of 15 items whose first four
    // are found, three go and the fourth is still listed.
    for (int32_t i = 0; i < items.count() && static_cast<int32_t>(entries.size()) < kMaxEntries;) {
        const HOItemRef& item = items[i];
        if (!item) {
            ++i;
            continue;
        }
        if (item->found && items.count() > kMaxEntries) {
            items.removeAt(i);
            continue;
        }
        auto entry = std::make_unique<Entry>();
        entry->item = item;
        // Without a bar to show them in, entries keep their items but no names.
        if (QV::DisplayObjectContainer* b = box.get()) {
            auto* field = new QV::TextField();
            field->setTextFormat(QV::TextStyle("Main", 1.0f, 1.0f, 1.0f, 1.0f, 12.0f));
            field->autoSize = true;
            field->setEnabled(false, false);
            field->requestLayout();
            b->addChild(field);
            entry->text = field;
        }
        entries.push_back(std::move(entry));
        ++i;
    }
    layout();
}

void HiddenObjectList::layout() {
    int32_t row = -1;
    for (size_t i = 0; i < entries.size(); ++i) {
        Entry& entry = *entries[i];
        QV::TextField* text = entry.text.get();
        if (!text || !entry.item) continue;
        const HOItemState& item = *entry.item;
        if (item.found) {
            text->setAlpha(kFoundAlpha);
            text->setColor(1.0f, 0.0f, 0.0f, 1.0f);
        } else {
            const Colour c = colourOf(item.kind);
            text->setColor(c.r, c.g, c.b, 1.0f);
        }

        // Entry 5 lands in column 1 of row 1, at x 193.75 and y about 25.7.
        const int32_t column = static_cast<int32_t>(i % 4);
        if (column == 0) ++row;
        entry.targetX = kColumnPitch * static_cast<float>(column);
        entry.targetY = kRowPitch * static_cast<float>(row);
        const QV::Point at{text->localMatrix.tx, text->localMatrix.ty};
        // Names already within 5 pixels of their place are set there directly, so a relayout does
        // not send the settled ones flying again. The others start from a common point near the
        // middle of the box.
        if (at.distanceTo(entry.targetX, entry.targetY) > kSnapDistance) {
            text->setPosition(kColumnPitch * 1.5f, kRowPitch);
            QV::tweenArc(text, arcSeconds(), entry.targetX, entry.targetY);
        } else {
            text->setPosition(entry.targetX, entry.targetY);
        }

        text->setText(hoEntryLabel(item));
        text->requestLayout();
    }
}

HiddenObjectList::Entry* HiddenObjectList::entryNamed(const QV::String& name) const {
    for (const auto& entry : entries)
        if (entry->item && entry->item->name.equals(name)) return entry.get();
    return nullptr;
}

void HiddenObjectList::markFound(const QV::String& name, const HOItemRef& nextItem) {
    // The records are shared with the level's saved state, so they are current already.
    Entry* entry = entryNamed(name);
    if (!entry) return;
    entry->nextItem = nextItem;
    QV::tweenTo(entry->text.get(), kListFadeSeconds, QV::TWEEN_ALPHA, 0.0f);
    // The search ends because `entry` came from this same list. The timer gets the index instead
    // of a pointer, and `relayout` can check it against the size.
    int32_t index = 0;
    while (entries[static_cast<size_t>(index)].get() != entry) ++index;
    QV::setTimeout(this, kRelayoutDelayMs, &HiddenObjectList::relayout, index);
}

void HiddenObjectList::relayout(int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= entries.size()) return;
    Entry& entry = *entries[static_cast<size_t>(index)];
    // Without a next item the entry keeps the found one, which `layout` then paints red.
    if (entry.nextItem) entry.item = entry.nextItem;
    layout();
    QV::tweenTo(entry.text.get(), kListFadeSeconds, QV::TWEEN_ALPHA, 1.0f);
}

// Gives the middle of the name, 8 below its top: a text 100 wide at stage point 300, 690 yields
// 350, 698. A listed entry that has no text field yields 0, 0.
void HiddenObjectList::entryPosition(QV::Point& out, const QV::String& name) const {
    Entry* entry = entryNamed(name);
    if (!entry) return;
    out = QV::Point{};
    QV::TextField* text = entry->text.get();
    if (!text) return;
    if (QV::DisplayObject* parent = text->getParent())
        out = parent->localToGlobal(QV::Point{text->localMatrix.tx, text->localMatrix.ty});
    out.x += text->getWidth() / 2.0f;
    out.y += 8.0f;
}
