#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/win/CursorImage.h"

namespace QV::host::win {

// A cursor the window can show: the system arrow, or pictures loaded from a
// ".cur" or ".ani" file with the steps that animate them. Immutable once made;
// shared between the cache that loaded it and the window that shows it.
class Cursor {
public:
    // The file's cursor, or null (with a logged reason) when it cannot be read or decoded.
    static std::shared_ptr<const Cursor> loadFromFile(const std::string& path);
    // The same, from the file's bytes; name is only for the log.
    static std::shared_ptr<const Cursor> fromFileBytes(const std::vector<uint8_t>& bytes, const std::string& name);
    static std::shared_ptr<const Cursor> systemArrow();
    // The file's cursor, or the system arrow when it fails: a bad file never leaves the pointer hidden.
    static std::shared_ptr<const Cursor> loadFromFileOrArrow(const std::string& path);

    bool isSystemArrow() const { return frames_.empty(); }
    const std::vector<CursorFrame>& frames() const { return frames_; }
    const std::vector<CursorStep>& steps() const { return steps_; }
    bool isAnimated() const { return steps_.size() > 1 && cycleMs_ > 0; }
    // The step shown after elapsedMs of looping the animation.
    size_t stepAt(uint64_t elapsedMs) const;
    // Distinguishes cursors for the window's cache of system cursor objects.
    uint64_t id() const { return id_; }

    Cursor(std::vector<CursorFrame> frames, std::vector<CursorStep> steps);

private:
    std::vector<CursorFrame> frames_;
    std::vector<CursorStep> steps_;
    uint64_t cycleMs_ = 0;
    uint64_t id_ = 0;
};

}  // namespace QV::host::win
