/*
 * Turns one seed input into a changed copy, with each choice drawn from a generator started from
 * the caller's seed number. One to three rounds each pick one of eight cases and work on the
 * result of the round before, so sizes are read from the current string, which may have become
 * empty.
 */
#include "tests/fuzz/Mutation.h"

#include <algorithm>
#include <random>

namespace QV::fuzz {

std::string mutate(const std::string& input, uint64_t seed, const MutationDictionary& dictionary) {
    std::mt19937_64 random(seed);
    // Gives 0 to n - 1; the test for zero avoids a remainder by zero.
    auto below = [&](size_t n) { return n == 0 ? size_t{0} : static_cast<size_t>(random() % n); };
    std::string out = input;
    const int rounds = 1 + static_cast<int>(below(3));
    for (int round = 0; round < rounds; ++round) {
        switch (below(8)) {
            case 0:
                if (!out.empty()) out[below(out.size())] ^= static_cast<char>(1u << below(8));
                break;
            case 1:
                if (!out.empty()) out[below(out.size())] = static_cast<char>(random());
                break;
            case 2:
            case 3: {
                if (out.size() < 4 || dictionary.words.empty()) break;
                // Leaves room for four bytes: with 10 bytes, at is 0 to 6, and rounding 6 down to
                // 4 stays in range.
                size_t at = below(out.size() - 3);
                if (below(4) != 0) at &= ~size_t{3};
                int32_t word = dictionary.words[below(dictionary.words.size())];
                // The current size less 0 to 15, to hit values near real lengths. For short
                // strings it goes negative: 10 less 15 wraps and is stored as -5.
                if (below(4) == 0) word = static_cast<int32_t>(out.size() - below(16));
                for (int i = 0; i < 4; ++i)
                    out[at + static_cast<size_t>(i)] = static_cast<char>((word >> (8 * i)) & 0xff);
                break;
            }
            case 4:
                // Without tokens this case cuts the string at a random point, as case 5 does.
                if (dictionary.tokens.empty()) {
                    out.resize(below(out.size() + 1));
                    break;
                }
                out.insert(below(out.size() + 1), dictionary.tokens[below(dictionary.tokens.size())]);
                break;
            case 5:
                out.resize(below(out.size() + 1));
                break;
            case 6: {
                const size_t from = below(out.size() + 1);
                // A stretch is at most 63 bytes. When from is the end of the string the bound is
                // 1, so the length is 0 and nothing is copied.
                const size_t length = below(std::min<size_t>(64, out.size() - from + 1));
                out.insert(below(out.size() + 1), out.substr(from, length));
                break;
            }
            default: {
                const size_t from = below(out.size() + 1);
                out.erase(from, below(std::min<size_t>(64, out.size() - from + 1)));
                break;
            }
        }
    }
    return out;
}

}  // namespace QV::fuzz
