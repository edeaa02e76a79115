#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/String.h"
#include "engine/display/Geometry.h"
#include "game/app/GameState.h"

namespace QV {
class DisplayObjectContainer;
class TextField;
}  // namespace QV

// The names of a hidden-object level's objects in the HUD's "ho_bar": at
// most 12, four to a row, coloured by kind, red and faint once found. A
// find fades its name out and lays the list out again 700 ms later, with the
// object that replaces it in a level of more than 12.
class HiddenObjectList : public QV::HandleSupported {
public:
    static constexpr int32_t kMaxEntries = 12;
    static constexpr float kWidth = 875.0f;
    static constexpr float kHeight = 86.0f;
    static constexpr float kColumnPitch = kWidth * 0.25f - 25.0f;
    static constexpr float kRowPitch = kHeight / 3.0f - 3.0f;

    struct Entry {
        QV::Handle<QV::TextField> text;
        HOItemRef item;
        HOItemRef nextItem;
        float targetX = 0.0f;
        float targetY = 0.0f;
    };

    ~HiddenObjectList() override;

    // A new box in the bar (none without a bar) and an entry for each object
    // listed, from the running level's saved items.
    void build(QV::DisplayObjectContainer* bar);
    void layout();
    // The entry of that object fades out; 700 ms later it shows the next item.
    void markFound(const QV::String& name, const HOItemRef& nextItem);
    // Stage point where a found object flies to; unchanged for a name not listed.
    void entryPosition(QV::Point& out, const QV::String& name) const;
    // Drops the relayouts still to come.
    void cancelRelayouts();

    // The box holding the names, a child of the bar.
    QV::Handle<QV::DisplayObjectContainer> box;
    std::vector<std::unique_ptr<Entry>> entries;

private:
    Entry* entryNamed(const QV::String& name) const;
    void relayout(int32_t index);
};

// The name an object's entry shows: a group's text carries its count.
QV::String hoEntryLabel(const HOItemState& item);
