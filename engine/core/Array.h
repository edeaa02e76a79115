#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace QV {

// The engine's counted list. Elements compare with ==, which for handles
// follows the handle rule (two handles to dead objects are equal).
template <class T>
class Array {
public:
    int32_t count() const { return static_cast<int32_t>(items.size()); }
    bool empty() const { return items.empty(); }

    T& operator[](int32_t index) { return items[static_cast<std::size_t>(index)]; }
    const T& operator[](int32_t index) const { return items[static_cast<std::size_t>(index)]; }

    void push(T element) { items.push_back(std::move(element)); }

    // Inserts before index; index == count appends. Out-of-range indices are clamped.
    void insertAt(int32_t index, T element) {
        if (index < 0) index = 0;
        if (index > count()) index = count();
        items.insert(items.begin() + index, std::move(element));
    }

    void removeAt(int32_t index) {
        if (index < 0 || index >= count()) return;
        items.erase(items.begin() + index);
    }

    // Removes every element equal to the argument (taken by value: it may be one of ours).
    void remove(T element) {
        std::erase_if(items, [&](const T& e) { return e == element; });
    }

    bool contains(const T& element) const {
        for (const T& e : items)
            if (e == element) return true;
        return false;
    }

    int32_t indexOf(const T& element) const {
        for (int32_t i = 0; i < count(); ++i)
            if (items[static_cast<std::size_t>(i)] == element) return i;
        return -1;
    }

    void clear() { std::vector<T>().swap(items); }

    auto begin() { return items.begin(); }
    auto end() { return items.end(); }
    auto begin() const { return items.begin(); }
    auto end() const { return items.end(); }

private:
    std::vector<T> items;
};

}  // namespace QV
