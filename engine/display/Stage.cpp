#include "engine/display/Stage.h"

#include "engine/core/System.h"

namespace QV {

DisplayObjectContainer* stageObject() { return platformInstance ? platformInstance->getStage() : nullptr; }

}  // namespace QV
