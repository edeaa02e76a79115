/*
 * Keeps a named integer in step with the game state's map: a new object adopts the stored value if
 * there is one, and every change ends in store.
 */
#include "game/app/PersistentInt.h"

#include <cstdint>

#include "game/app/GameState.h"

PersistentInt::PersistentInt(const QV::String& n, int32_t defaultValue) : value(defaultValue), name(n) {
    const auto& ints = gameState().persistentInts;
    auto it = ints.find(name);
    if (it != ints.end()) value = it->second;
    store();
}

PersistentInt::PersistentInt(const PersistentInt& other) : value(other.value), name(other.name) { store(); }

PersistentInt& PersistentInt::copyFrom(const PersistentInt& other) {
    value = other.value;
    name = other.name;
    store();
    return *this;
}

PersistentInt& PersistentInt::assign(int32_t v) {
    value = v;
    store();
    return *this;
}

// A step past the int32 range stays at its end: a count never wraps to its opposite sign.
PersistentInt& PersistentInt::operator++() { return assign(value == INT32_MAX ? value : value + 1); }

PersistentInt& PersistentInt::operator--() { return assign(value == INT32_MIN ? value : value - 1); }

PersistentInt PersistentInt::postIncrement() {
    // Making the copy writes the old value under the same name, so the step must come after it:
    // from 4, the map gets 4, then 5, and the caller receives 4.
    PersistentInt old(*this);
    ++*this;
    return old;
}

PersistentInt PersistentInt::postDecrement() {
    PersistentInt old(*this);
    --*this;
    return old;
}

void PersistentInt::store() const { setPersistentInt(name, value); }
