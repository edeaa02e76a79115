/*
 * Keeps one program-wide lookup function and asks it for the stage on each call.
 */
#include "engine/display/Stage.h"

namespace QV {

namespace {

StageLookup installedLookup = nullptr;

}  // namespace

DisplayObjectContainer* stageObject() { return installedLookup ? installedLookup() : nullptr; }

void setStageLookup(StageLookup lookup) { installedLookup = lookup; }

}  // namespace QV
