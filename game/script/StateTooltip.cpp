/*
 * Puts "nav" tooltips on display objects and takes them off again; a null target is ignored.
 */
#include "game/script/StateTooltip.h"

#include "engine/display/Tooltip.h"

void showStateTooltip(QV::DisplayObject* target, const QV::String& textKey) {
    if (!target) return;
    QV::Tooltip::add(target, textKey, QV::String("nav"));
}

void removeStateTooltip(QV::DisplayObject* target) {
    if (!target) return;
    QV::Tooltip::remove(target);
}
