/*
 * Searches for quarter turns that bring the suit door from its starting letters to a variant's
 * pattern. Both are laid out as flat boards of letters, row by row, so they compare directly. From
 * each kept board every knob is turned once, the new boards are ranked by how far their tiles lie
 * from home, and the best go on to the next round. The turns are then read back through the
 * parents.
 */
#include "tests/tools/SuitDoorSolver.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <set>
#include <string>

#include "game/minigames/SuitDoorRules.h"
#include "tools/SampleSuitDoor.h"

namespace QV::test {

namespace {

constexpr int kSize = SuitDoorRules::kSize;
using Board = std::array<char, kSize * kSize>;

Board startBoard() {
    Board board{};
    for (int row = 0; row < kSize; ++row)
        for (int column = 0; column < kSize; ++column) board[row * kSize + column] = sample::kSuitDoorStart[row][column];
    return board;
}

Board targetBoard(int variant) {
    Board board{};
    for (int row = 0; row < kSize; ++row)
        for (int column = 0; column < kSize; ++column) {
            const char* suit = SuitDoorRules::targetSuit(variant, column, row);
            // The layout's letters are the suits' first letters, upper case.
            board[row * kSize + column] = suit ? static_cast<char>(suit[0] - 'a' + 'A') : '.';
        }
    return board;
}

// A quarter turn clockwise of the block whose top-left cell is (column, row).
Board turned(Board board, int column, int row) {
    // The block reaches one cell right and down, so column and row must stay below kSize - 1.
    const int tl = row * kSize + column, tr = tl + 1, bl = tl + kSize, br = bl + 1;
    const char oldTl = board[tl];
    board[tl] = board[bl];
    board[bl] = board[br];
    board[br] = board[tr];
    board[tr] = oldTl;
    return board;
}

// For each misplaced tile, the distance (in steps of a king) to the nearest
// cell that still wants its suit.
int estimate(const Board& board, const Board& target) {
    int total = 0;
    for (int i = 0; i < kSize * kSize; ++i) {
        if (board[i] == target[i]) continue;
        // 9 stays as the cost when no unfilled cell wants this tile's letter. Otherwise a cell two
        // rows and one column away costs 2. Several tiles may count the same cell, so the total
        // only ranks boards and is no count of turns.
        int best = 9;
        for (int j = 0; j < kSize * kSize; ++j) {
            if (target[j] != board[i] || board[j] == target[j]) continue;
            best = std::min(best, std::max(std::abs(i / kSize - j / kSize), std::abs(i % kSize - j % kSize)));
        }
        total += best;
    }
    return total;
}

// The parent is an index into the list of nodes, which stays valid as the list grows; -1 marks the
// starting board.
struct Node {
    Board board;
    int parent;
    std::pair<int, int> knob;
};

}  // namespace

std::vector<std::pair<int, int>> suitDoorSolution(int variant) {
    constexpr size_t kWidth = 300;
    constexpr int kDepth = 120;
    const Board target = targetBoard(variant);
    std::vector<Node> nodes{{startBoard(), -1, {0, 0}}};
    std::set<Board> seen{nodes[0].board};
    std::vector<int> frontier{0};
    const auto path = [&nodes](int node) {
        std::vector<std::pair<int, int>> knobs;
        for (; nodes[node].parent >= 0; node = nodes[node].parent) knobs.push_back(nodes[node].knob);
        std::reverse(knobs.begin(), knobs.end());
        return knobs;
    };
    // A board is compared with the target when its round begins, so the longest answer has 119
    // turns.
    for (int depth = 0; depth < kDepth && !frontier.empty(); ++depth) {
        std::vector<std::pair<int, int>> next;  // estimate, node
        for (int node : frontier) {
            if (nodes[node].board == target) return path(node);
            for (int column = 0; column < kSize - 1; ++column)
                for (int row = 0; row < kSize - 1; ++row) {
                    Board board = turned(nodes[node].board, column, row);
                    // Boards dropped from the beam stay in the set too and are not tried again, so
                    // the search can end empty-handed although a solution exists.
                    if (!seen.insert(board).second) continue;
                    nodes.push_back({board, node, {column, row}});
                    next.emplace_back(estimate(board, target), static_cast<int>(nodes.size()) - 1);
                }
        }
        // Equal estimates keep the order they were found in, so each run gives the same turns.
        std::stable_sort(next.begin(), next.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        frontier.clear();
        for (size_t i = 0; i < next.size() && i < kWidth; ++i) frontier.push_back(next[i].second);
    }
    return {};
}

}  // namespace QV::test
