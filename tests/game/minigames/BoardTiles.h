#pragma once

#include <span>
#include <string>
#include <vector>

#include "game/minigames/CellBoard.h"

// The tiles of a test board, named and faded as the art would have them and
// found by name as the puzzles find theirs.
struct BoardTiles {
    void add(std::string name, float alpha = 1.0f) {
        names.push_back(std::move(name));
        alphas.push_back(alpha);
    }
    // The first tile named `prefix`, a, "_", b, "_" and one of the suffixes, tried in order.
    int32_t find(const char* prefix, int32_t a, int32_t b, std::span<const char* const> suffixes) const {
        for (const char* suffix : suffixes) {
            std::string name(cellTileName(prefix, a, b, suffix).view());
            for (size_t i = 0; i < names.size(); ++i)
                if (names[i] == name) return static_cast<int32_t>(i);
        }
        return CellBoard::kNoTile;
    }
    bool shows(int32_t tile, const char* suffix) const {
        return tileShows(names[static_cast<size_t>(tile)], alphas[static_cast<size_t>(tile)], suffix);
    }
    std::string nameOf(int32_t tile) const { return tile == CellBoard::kNoTile ? "" : names[static_cast<size_t>(tile)]; }
    std::string at(int32_t column, int32_t row) const { return nameOf(board.tileAt(column, row)); }
    // What every cell holds, in the order the cells were made.
    std::vector<std::string> all() const {
        std::vector<std::string> out;
        for (const CellBoard::Cell& cell : board.allCells()) out.push_back(nameOf(cell.tile));
        return out;
    }
    void pressAt(int32_t column, int32_t row, int times) {
        for (int i = 0; i < times; ++i) board.turn(board.findButton(column, row));
    }

    std::vector<std::string> names;
    std::vector<float> alphas;
    CellBoard board;
};
