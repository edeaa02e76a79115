/*
 * Pairs scene objects by naming convention and reads timeline labels, so that a "_full" object
 * gives way to its counterpart and openable sprites can be told apart.
 */
#include "game/script/HOSceneLookups.h"

#include <string>

#include "engine/display/ChildLookup.h"
#include "engine/display/Timeline.h"

namespace ho {

QV::DisplayObject* findFullCounterpart(QV::DisplayObject* object, QV::DisplayObjectContainer* container) {
    if (!object || object->name.indexOf("_full") < 0 || object->name.length() < 5) return nullptr;
    std::string full(object->name.c_str());
    // The last five characters are cut off, so "cup_full" is looked up as "cup".
    QV::DisplayObject* found = QV::childOf(container, QV::String(full.substr(0, full.size() - 5).c_str()));
    if (!found) return nullptr;
    // Hidden and disabled only once the counterpart is found, so an object without one stays as it
    // was.
    object->setAlpha(0.0f);
    object->setEnabled(false, false);
    return found;
}

QV::Sprite* openableContainer(QV::DisplayObject* object) {
    QV::Sprite* sprite = dynamic_cast<QV::Sprite*>(object);
    if (!sprite || !sprite->timeline || sprite->timeline->getLabelFrame("exposed") == 0) return nullptr;
    return sprite;
}

// Needs a sprite with a timeline, such as one that openableContainer has returned; neither pointer
// is tested here.
uint32_t exposedFrameOf(QV::Sprite* s) { return s->timeline->getLabelFrame("exposed"); }

}  // namespace ho
