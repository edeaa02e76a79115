#include "game/script/TutorialEntity.h"

#include "game/session/SessionArt.h"

void TutorialEntity::parseAttributes(const QV::XML* e) {
    id = attributeOf(e, "id");
    cursor = attributeOf(e, "cursor");
    if (cursor.isEmpty()) cursor = "default";
    textId = attributeOf(e, "text");
    artPath = QV::String("data//swf//tutorial//").concat(attributeOf(e, "src")).concat(".qvf");
    target = attributeOf(e, "target");
    clickMode = attributeOf(e, "clickArea");
    finishActions = keepChild(e, "finish");
    if (!finishActions) finishActions = keepChild(e, "finished");
    element = keepElement(e);
}

void TutorialEntity::start() { logUnavailable("The tutorial"); }
