#pragma once

namespace QV {

class DisplayObjectContainer;

// The running system's stage; null without one.
DisplayObjectContainer* stageObject();

// How the display list finds the stage: the runtime, which owns it, installs
// this when it is made (the display list lies beneath it and cannot ask it).
using StageLookup = DisplayObjectContainer* (*)();
void setStageLookup(StageLookup lookup);

}  // namespace QV
