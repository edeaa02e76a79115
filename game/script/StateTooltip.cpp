#include "game/script/StateTooltip.h"

void showStateTooltip(QV::DisplayObject*, const QV::String&) {}

void removeStateTooltip(QV::DisplayObject*) {}
