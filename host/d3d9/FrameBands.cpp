#include "host/d3d9/FrameBands.h"

#include <algorithm>
#include <thread>

namespace QV::host::d3d9 {

void FrameBands::reset(const std::vector<int32_t>& edges, int32_t threads, size_t drawn) {
    edges_ = edges;
    const int32_t count = bands();
    if (room_ < count) {
        bands_ = std::make_unique<Band[]>(static_cast<size_t>(count));
        room_ = count;
    }
    for (int32_t b = 0; b < count; ++b) bands_[b].state.store(drawn, std::memory_order_relaxed);
    // Thread k's stretch is the k-th of threads equal stretches of rows; a
    // band belongs to the stretch that holds its middle row.
    threads = std::max(threads, 1);
    const int64_t height = std::max(edges_.back(), 1);
    homeFirst_.assign(static_cast<size_t>(threads) + 1, count);
    for (int32_t b = count - 1; b >= 0; --b) {
        const int64_t middle = (int64_t{edges_[b]} + edges_[b + 1]) / 2;
        const int32_t home = static_cast<int32_t>(std::min<int64_t>(threads - 1, middle * threads / height));
        for (int32_t k = 0; k <= home; ++k) homeFirst_[static_cast<size_t>(k)] = b;
    }
    closed_.store(false, std::memory_order_relaxed);
    letOutAt_.store(std::chrono::steady_clock::now().time_since_epoch().count(), std::memory_order_relaxed);
    letOut_.store(drawn, std::memory_order_seq_cst);
}

void FrameBands::letOut(size_t end) {
    letOutAt_.store(std::chrono::steady_clock::now().time_since_epoch().count(), std::memory_order_relaxed);
    letOut_.store(end, std::memory_order_seq_cst);
}

void FrameBands::drawBand(int32_t b, const Draw& draw) const {
    std::atomic<uint64_t>& state = bands_[b].state;
    uint64_t from = state.load(std::memory_order_seq_cst);
    if ((from & BUSY) || from >= letOut_.load(std::memory_order_seq_cst)) return;
    if (!state.compare_exchange_strong(from, from | BUSY, std::memory_order_seq_cst)) return;
    const size_t end = letOut_.load(std::memory_order_seq_cst);
    draw(static_cast<size_t>(from), end, edges_[static_cast<size_t>(b)], edges_[static_cast<size_t>(b) + 1]);
    // Stored before this thread looks for more, and the entries let out
    // before it looks: an entry let out while this band was busy is seen
    // either here or by the thread that let it out.
    state.store(end, std::memory_order_seq_cst);
}

template <typename Order>
int32_t FrameBands::furthestBehind(const Order& inOrder, int32_t from, int32_t to) const {
    const size_t end = letOut_.load(std::memory_order_seq_cst);
    int32_t best = -1;
    uint64_t bestAt = end;
    for (int32_t j = from; j < to; ++j) {
        const int32_t b = inOrder(j);
        const uint64_t at = bands_[b].state.load(std::memory_order_seq_cst);
        if (!(at & BUSY) && at < bestAt) {
            best = b;
            bestAt = at;
        }
    }
    return best;
}

void FrameBands::drawSome(int32_t thread, const Draw& draw, std::chrono::microseconds waitFor) const {
    const int32_t count = bands();
    if (count <= 0) return;
    const size_t k = static_cast<size_t>(std::clamp<int32_t>(thread, 0, static_cast<int32_t>(homeFirst_.size()) - 2));
    const int32_t first = homeFirst_[k], own = homeFirst_[k + 1] - first;
    // Its own bands from the top, then the others' upwards from the one above
    // its own: what their threads would take last.
    const auto inOrder = [&](int32_t j) {
        return j < own ? first + j : ((first - 1 - (j - own)) % count + count) % count;
    };
    for (;;) {
        // Read before the bands: once closed, one more look sees every entry.
        const bool closed = closed_.load(std::memory_order_seq_cst);
        // Its own band furthest behind, so that its bands keep in step and
        // none is left holding a long stretch of the frame for its end; when
        // none of its own is free and behind, the others' furthest behind;
        // ties go by the order above.
        int32_t b = furthestBehind(inOrder, 0, own);
        if (b < 0) b = furthestBehind(inOrder, own, count);
        if (b >= 0) {
            // A band another thread took first is looked for again.
            drawBand(b, draw);
            continue;
        }
        if (closed || waitFor.count() <= 0) return;
        // Counted from the last let-out, not from this thread's last draw: a
        // thread that comes back for more of a frame that has gone quiet
        // stops at once.
        const std::chrono::steady_clock::time_point last{
            std::chrono::steady_clock::duration{letOutAt_.load(std::memory_order_relaxed)}};
        if (std::chrono::steady_clock::now() - last >= waitFor) return;
        std::this_thread::yield();
    }
}

size_t FrameBands::drawnByAll() const {
    size_t drawn = letOut_.load(std::memory_order_seq_cst);
    for (int32_t b = 0; b < bands(); ++b) {
        drawn = std::min(drawn, static_cast<size_t>(bands_[b].state.load(std::memory_order_seq_cst) & ~BUSY));
    }
    return drawn;
}

}  // namespace QV::host::d3d9
