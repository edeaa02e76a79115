/*
 * Appends one definition for each name in a fixed table; with the option on, "hand" gets
 * "data//images//cursors//cursor_hand.ani". Nothing is replaced, so after a change of the option
 * the old definitions must be cleared before registering again.
 */
#include "game/session/CursorDefinitions.h"

#include "engine/core/String.h"
#include "game/app/ProfileOptions.h"
#include "game/session/Cursor.h"

namespace {
const char* const kCursorNames[] = {"default", "hand", "spyglass", "puzzle", "speech", "north",
                                    "south",   "east", "west",     "ne",     "nw"};
}

void registerCursorDefinitions(Cursor& cursor) {
    const char* prefix =
        customCursorOption ? "data//images//cursors//cursor_" : "data//images//cursors//system_cursor_";
    for (const char* name : kCursorNames)
        cursor.addCursorDef(CursorDef{name, QV::String(prefix).concat(name).concat(".ani"), 0, 0});
}
