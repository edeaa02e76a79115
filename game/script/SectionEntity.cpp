#include "game/script/SectionEntity.h"

void SectionEntity::load(const QV::XML* e) {
    id = attributeOf(e, "id");
    element = keepElement(e);
}
