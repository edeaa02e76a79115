#pragma once

#include <functional>
#include <span>

// An inventory piece that a puzzle takes: the held item's id, the game
// variable set to "true" once it is in, and the part of the art shown then.
struct PuzzlePiece {
    const char* item;
    const char* variable;
    const char* shown;
};

// Answers whether a game variable is "true".
using VariableIsTrue = std::function<bool(const char* variable)>;

// The piece taken for the held item (compared byte for byte), or null.
const PuzzlePiece* pieceForItem(std::span<const PuzzlePiece> pieces, const char* heldItem);
// Whether every piece is in.
bool allPiecesIn(std::span<const PuzzlePiece> pieces, const VariableIsTrue& isTrue);
