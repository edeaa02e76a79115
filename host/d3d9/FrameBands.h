#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace QV::host::d3d9 {

// The bands of rows a frame is drawn in and how far each is drawn. Entries
// recorded are let out to the bands as the frame goes on; a thread takes a
// band that no other is drawing and that has entries it has not drawn, and
// brings it up to what is let out. So a band's rows are drawn by one thread
// at a time in the order recorded, a band that is slow holds up no other,
// and a thread goes on with a later entry's rows while another still draws
// an earlier one's. Each thread takes the bands of its own stretch of rows
// first, so that those rows stay in its processor's cache from one draw, and
// one frame, to the next; of those, and then of the others', the one
// furthest behind.
class FrameBands {
public:
    // Draws entries [first, end) within rows [top, bottom).
    using Draw = std::function<void(size_t first, size_t end, int32_t top, int32_t bottom)>;

    // Only while no thread draws: bands starting at the rows of edges (the
    // height last), every one drawn up to entry drawn, shared by threads
    // threads.
    void reset(const std::vector<int32_t>& edges, int32_t threads, size_t drawn);
    int32_t bands() const { return static_cast<int32_t>(edges_.size()) - 1; }
    // Entries [0, end) may be drawn; end only grows until the next reset.
    void letOut(size_t end);
    size_t letOutEnd() const { return letOut_.load(std::memory_order_seq_cst); }
    // While closed, drawers that wait for more stop; only while no thread
    // draws may they be opened again.
    void close() { closed_.store(true, std::memory_order_seq_cst); }
    void open() { closed_.store(false, std::memory_order_seq_cst); }
    // Draws bands, those of thread (0 .. threads - 1) first, until none that
    // is free has entries to draw; then, if waitFor is more than zero, waits
    // awake for more to be let out until the bands are closed or none has
    // been let out for waitFor.
    void drawSome(int32_t thread, const Draw& draw, std::chrono::microseconds waitFor) const;
    // Every band has drawn entries [0, drawnByAll()).
    size_t drawnByAll() const;

private:
    // The band's next entry to draw, and BUSY while a thread draws it.
    static constexpr uint64_t BUSY = uint64_t{1} << 63;
    struct alignas(64) Band {
        std::atomic<uint64_t> state{0};
    };
    // Takes band b, if it is still free and behind, and draws it up to what
    // is let out.
    void drawBand(int32_t b, const Draw& draw) const;
    // Of bands inOrder(from) .. inOrder(to - 1), the free one that has drawn
    // the fewest of the entries let out (the first of those), or -1 when
    // none is free and behind.
    template <typename Order>
    int32_t furthestBehind(const Order& inOrder, int32_t from, int32_t to) const;

    std::vector<int32_t> edges_{0};
    std::unique_ptr<Band[]> bands_;
    int32_t room_ = 0;
    // Each thread's first band.
    std::vector<int32_t> homeFirst_;
    std::atomic<size_t> letOut_{0};
    // When entries were last let out, in the steady clock's ticks.
    std::atomic<int64_t> letOutAt_{0};
    std::atomic<bool> closed_{false};
};

}  // namespace QV::host::d3d9
