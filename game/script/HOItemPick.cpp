/*
 * Turns a level's required and candidate names into its item list, then keeps that list within the
 * HUD's size. pickHOItems fills it, with qty as the number of places left; shuffleHOItems mixes
 * it, capHOList moves the overflow to a reserve, and refillHOList feeds the reserve back as finds
 * come in. Entries are shared pointers, so an item keeps its identity as it moves between the two
 * lists.
 */
#include "game/script/HOItemPick.h"

#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace ho {

bool contains(const QV::Array<QV::String>& names, const QV::String& name) {
    for (const QV::String& n : names)
        if (n.equals(name)) return true;
    return false;
}

bool listed(const HOItemList& items, const QV::String& name) {
    for (const HOItemRef& item : items)
        if (item && item->name.equals(name)) return true;
    return false;
}

QV::String withoutLast(const QV::String& s, int32_t n) {
    // n must not exceed the length of s: the size is unsigned and the subtraction would wrap.
    return QV::String(std::string(s.view().substr(0, s.view().size() - static_cast<size_t>(n))).c_str());
}

QV::String markerItem(const QV::String& marker) {
    const int32_t at = static_cast<int32_t>(marker.view().find("_req_"));
    return at < 0 ? QV::String("") : QV::String(std::string(marker.view().substr(0, static_cast<size_t>(at))).c_str());
}

QV::String markerTool(const QV::String& marker) {
    // Both halves are cut at the first "_req_": "box_req_key" gives "box" and, past those 5
    // characters, "key".
    const size_t at = marker.view().find("_req_");
    return at == std::string_view::npos ? QV::String("")
                                        : QV::String(std::string(marker.view().substr(at + 5)).c_str());
}

}  // namespace ho

namespace {

void removeAll(QV::Array<QV::String>& names, const QV::String& name) {
    for (int32_t i = 0; i < names.count();) {
        if (names[i].equals(name))
            names.removeAt(i);
        else
            ++i;
    }
}

}  // namespace

int hoRandom() { return std::rand(); }

int32_t hoDigitSuffix(const QV::String& name) {
    const std::string_view v = name.view();
    auto digit = [&](size_t fromEnd) { return v[v.size() - fromEnd] >= '0' && v[v.size() - fromEnd] <= '9'; };
    // A character must remain in front of the suffix: "cup12" gives 2, "cup7" gives 1, "12" gives
    // 1 and "7" gives 0.
    if (v.size() > 2 && digit(1) && digit(2)) return 2;
    if (v.size() > 1 && digit(1)) return 1;
    return 0;
}

QV::String hoItemNameOf(const QV::String& objectName) { return ho::withoutLast(objectName, hoDigitSuffix(objectName)); }

void addHOItem(HOItemList& items, int32_t& qty, const QV::Array<QV::String>& interactableNames, const QV::String& name,
               const QV::String& kind) {
    if (qty <= 0) return;
    for (const HOItemRef& item : items) {
        if (item && item->name.equals(name)) {
            if (kind.equals("interactable")) item->kind = "interactable";
            return;
        }
    }
    auto item = std::make_shared<HOItemState>();
    item->name = name;
    item->kind = ho::contains(interactableNames, name) ? QV::String("interactable") : kind;
    items.push(item);
    --qty;
}

void pickHOItems(HOItemList& items, int32_t& qty, const QV::Array<QV::String>& interactableNames,
                 const QV::Array<QV::String>& required, QV::Array<QV::String>& candidates, HORandom random) {
    for (const QV::String& rid : required) {
        if (rid.isEmpty() || rid.equals("null")) continue;
        addHOItem(items, qty, interactableNames, rid,
                  ho::contains(interactableNames, rid) ? QV::String("interactable") : QV::String("required"));
        removeAll(candidates, rid);
    }
    while (qty > 0 && candidates.count() > 0) {
        // Copied, since removeAll below takes the entry out of the array. Each round removes at
        // least this name, so the loop ends even when addHOItem finds it already listed and leaves
        // qty alone.
        const QV::String p = candidates[random() % candidates.count()];
        const int32_t l = hoDigitSuffix(p);
        if (l == 0) {
            addHOItem(items, qty, interactableNames, p, "default");
            removeAll(candidates, p);
            continue;
        }
        // A group is pushed without addHOItem, so its one place is counted off here. Drawing
        // "cup2" from cup1, cup2 and cup3 gives one entry "cup" with count 3 and lowers qty by 1.
        --qty;
        removeAll(candidates, p);
        const QV::String base = ho::withoutLast(p, l);
        int32_t members = 1;
        for (int32_t i = 0; i < candidates.count();) {
            const QV::String& c = candidates[i];
            // Both names lose the same number of characters: after drawing "cup1", "cup10" stays a
            // candidate, as it shortens to "cup1" and not to "cup".
            if (c.length() >= l && ho::withoutLast(c, l).equals(base)) {
                candidates.removeAt(i);
                ++members;
            } else {
                ++i;
            }
        }
        auto group = std::make_shared<HOItemState>();
        group->name = base;
        group->kind = "grouped";
        group->count = members;
        items.push(group);
    }
}

void shuffleHOItems(HOItemList& items, HORandom random) {
    for (int32_t i = 1; i < items.count(); ++i) std::swap(items[i], items[(random() & 0x7fff) % (i + 1)]);
}

void capHOList(HOItemList& items, HOItemList& reserve, int32_t max) {
    for (int32_t i = 0; i < items.count();) {
        const HOItemRef& item = items[i];
        // The count is read afresh for each entry, so found ones stop leaving once the list fits.
        if (item && item->found && items.count() > max) {
            items.removeAt(i);
            continue;
        }
        ++i;
    }
    while (items.count() > max) {
        // Taken from the end: A, B, C, D with max 2 leaves A, B and a reserve of D, C.
        HOItemRef last = items[items.count() - 1];
        items.removeAt(items.count() - 1);
        reserve.push(last);
    }
}

bool refillHOList(HOItemList& items, HOItemList& reserve, const HOItemRef& done, HOItemRef& next) {
    if (!done || !done->found) return false;
    const int32_t at = items.indexOf(done);
    if (at < 0) {
        const int32_t waiting = reserve.indexOf(done);
        if (waiting >= 0) reserve.removeAt(waiting);
        return false;
    }
    if (reserve.empty()) return false;
    next = reserve[0];
    reserve.removeAt(0);
    // An empty reserve entry is used up too, but the found item then keeps its place.
    if (next) items[at] = next;
    return true;
}
