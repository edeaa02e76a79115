#include "engine/display/DisplayObject.h"

namespace QV {

DisplayObject::~DisplayObject() {
    Event destroyed(EVENT_DESTROYED);
    dispatchEvent(&destroyed);
}

}  // namespace QV
