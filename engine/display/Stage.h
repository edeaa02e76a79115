#pragma once

namespace QV {

class DisplayObjectContainer;

// The running system's stage; null without one.
DisplayObjectContainer* stageObject();

}  // namespace QV
