#pragma once

#include <cstdint>

#include "engine/core/String.h"

// A named int32 used like a number whose every write is mirrored into the
// store's map of named integers, so it is saved with the profile. Reads come
// from the object itself: a reset or a load does not reach existing objects,
// which write their own value back at their next change.
class PersistentInt {
public:
    // Takes the stored value when the name is in the map, else the default,
    // and writes it to the map (so the entry exists from here on).
    PersistentInt(const QV::String& name, int32_t defaultValue);
    PersistentInt(const PersistentInt& other);
    // Hands the object over (a returned copy) without writing the entry again.
    PersistentInt(PersistentInt&& other) noexcept = default;
    PersistentInt& operator=(const PersistentInt& other) { return copyFrom(other); }
    PersistentInt& operator=(int32_t v) { return assign(v); }

    // Takes the other's value and name, then writes the entry of that name.
    PersistentInt& copyFrom(const PersistentInt& other);
    PersistentInt& assign(int32_t v);

    PersistentInt& operator++();
    PersistentInt& operator--();
    // Answer a copy holding the old value.
    PersistentInt postIncrement();
    PersistentInt postDecrement();
    PersistentInt operator++(int) { return postIncrement(); }
    PersistentInt operator--(int) { return postDecrement(); }

    int32_t getValue() const { return value; }
    operator int32_t() const { return value; }  // NOLINT: used like a number
    const QV::String& getName() const { return name; }

private:
    void store() const;

    int32_t value;
    QV::String name;
};
