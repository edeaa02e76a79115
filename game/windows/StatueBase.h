#pragma once

#include "engine/core/String.h"
#include "engine/display/Event.h"
#include "game/windows/Custom_Window.h"

// The object a dragged piece ("bag_take") belongs to ("bag"): the part of its
// name before the first "_"; the whole name when there is none.
QV::String statueObjectOf(const QV::String& partName);
// Whether a piece dropped on the target goes there: the target is the
// piece's own place, the object's name followed by "_target".
bool statuePieceFits(const QV::String& pieceName, const QV::String& targetName);

// The statue's base: four objects lying in the close-up are each dragged onto
// their own place; when all four are placed the story goes on.
class StatueBase : public Custom_Window {
public:
    explicit StatueBase(WindowEntity* window);
    ~StatueBase() override;
    static Custom_Window* create(WindowEntity* window);

private:
    void onPieceDrop(QV::DropEvent* event);
};
