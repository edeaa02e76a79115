#pragma once

// The session kit's reader of what a hidden-object level keeps to itself:
// the pick, the finds in flight, the penalty and the tools carried, which
// its tests check and the game has no use for outside the level. It only reads.
//
//   EXPECT_EQ(HiddenObjectReader::items(*level).count(), 12);

#include "game/script/NewHiddenObjectEntity.h"

namespace QV::test {

struct HiddenObjectReader {
    using Level = NewHiddenObjectEntity;
    static int32_t qty(const Level& l) { return l.qty; }
    static const QV::String& interactable(const Level& l) { return l.interactable; }
    static const QV::XML* element(const Level& l) { return l.element.get(); }
    static const HOItemList& items(const Level& l) { return l.items; }
    static const HOItemList& reserve(const Level& l) { return l.reserve; }
    static const QV::Array<QV::String>& interactableNames(const Level& l) { return l.interactableNames; }
    static int32_t findsInFlight(const Level& l) { return l.findsInFlight(); }
    static bool overClickActive(const Level& l) { return l.overClickActive; }
    static QV::DisplayObject* overClickClip(const Level& l) { return l.overClickClip.get(); }
    static QV::DisplayObject* hintClip(const Level& l) { return l.hintClip.get(); }
    static const HOCarryRecord* activeCarry(const Level& l) { return l.activeCarry; }
    static const std::vector<std::unique_ptr<HOCarryRecord>>& carries(const Level& l) { return l.carries; }
};

}  // namespace QV::test
