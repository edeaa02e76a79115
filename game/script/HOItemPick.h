#pragma once

#include <cstdint>

#include "engine/core/Array.h"
#include "engine/core/String.h"
#include "game/app/GameState.h"

// The rules that choose a hidden-object level's items and fit them to the
// HUD list, on names alone; the level applies them to its scene.

namespace ho {

bool contains(const QV::Array<QV::String>& names, const QV::String& name);
bool listed(const HOItemList& items, const QV::String& name);
QV::String withoutLast(const QV::String& s, int32_t n);
// A marker "X_req_T"'s two halves: the item X it reveals and the tool T used on it.
QV::String markerItem(const QV::String& marker);
QV::String markerTool(const QV::String& marker);

}  // namespace ho

// A draw in [0, RAND_MAX]; the game draws with std::rand.
using HORandom = int (*)();
int hoRandom();

// Length of the digit suffix that makes a name a group member: 2, 1 or 0.
int32_t hoDigitSuffix(const QV::String& name);
// An object's item name: without a trailing one or two digit suffix.
QV::String hoItemNameOf(const QV::String& objectName);

// Adds an entry while the pick still takes one (counting `qty` down). A name
// already listed only turns "interactable" when asked to; a name that
// containers hold is always "interactable".
void addHOItem(HOItemList& items, int32_t& qty, const QV::Array<QV::String>& interactableNames, const QV::String& name,
               const QV::String& kind);

// The required names first (empty and "null" ones skipped), which are never
// drawn again; then draws from the candidates while `qty` lasts. A drawn name
// with a digit suffix takes every candidate of its group along, as one
// "grouped" entry counting its members.
void pickHOItems(HOItemList& items, int32_t& qty, const QV::Array<QV::String>& interactableNames,
                 const QV::Array<QV::String>& required, QV::Array<QV::String>& candidates, HORandom random = hoRandom);

// Shuffles the whole pick in place.
void shuffleHOItems(HOItemList& items, HORandom random = hoRandom);

// Fits the list to `max` entries: found entries leave it while it holds more,
// then the last entries move, in turn, to the reserve.
void capHOList(HOItemList& items, HOItemList& reserve, int32_t max);

// A found entry's place on the list goes to the first entry waiting in the
// reserve, answered in `next` (which may be empty); true when it did. A group
// found while it waited in the reserve frees no place on the list: it only
// leaves the reserve, and the entries still waiting keep theirs.
bool refillHOList(HOItemList& items, HOItemList& reserve, const HOItemRef& done, HOItemRef& next);
