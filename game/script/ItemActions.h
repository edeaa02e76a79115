#pragma once

#include <cstdint>

#include "engine/display/XML.h"

class XMLEntity;

// Handles the run of consecutive "item" actions that starts at index `first`
// of the list and answers the index of the action after it. A found item is
// announced on the HUD, whose found-item queue holds a pending operation of
// the game until the announced items have been taken; an announcement marks
// a save. An item with remove="true" is removed at once and ends the run.
int32_t runItemActions(XMLEntity* scope, const QV::XML* list, int32_t first, int32_t count);
