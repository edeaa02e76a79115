/*
 * Looks pieces up in table order, so the first match wins for a repeated item, and an empty table
 * counts as having every piece in.
 */
#include "game/minigames/PuzzlePieces.h"

#include <cstring>

const PuzzlePiece* pieceForItem(std::span<const PuzzlePiece> pieces, const char* heldItem) {
    if (!heldItem) return nullptr;
    for (const PuzzlePiece& piece : pieces)
        if (std::strcmp(piece.item, heldItem) == 0) return &piece;
    return nullptr;
}

bool allPiecesIn(std::span<const PuzzlePiece> pieces, const VariableIsTrue& isTrue) {
    for (const PuzzlePiece& piece : pieces)
        if (!isTrue(piece.variable)) return false;
    return true;
}
