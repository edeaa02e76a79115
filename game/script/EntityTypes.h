#pragma once

// Fills the program-wide element table with every element a location
// script may hold at any depth; called once at start-up.
void registerEntityTypes();
