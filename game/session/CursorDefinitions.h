#pragma once

class Cursor;

// Registers the program's named cursors, all with hot spot (0, 0): the
// game's own animated cursor files with the custom-cursor option on, the
// system-looking ones with it off. A file that is missing or damaged shows
// the system arrow (the platform logs it once).
void registerCursorDefinitions(Cursor& cursor);
