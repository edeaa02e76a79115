#pragma once

#include <cstddef>
#include <deque>

#include "host/win/Message.h"

namespace QV::host::win {

// The window's queue of pending messages, first in first out. A mouse move
// posted right behind another replaces it, so the moves between two drains
// reach the window as one; a move never jumps over a click. Main thread only.
class MessageQueue {
public:
    void post(const Message& message);
    bool take(Message& out);  // false when empty
    bool empty() const { return pending_.empty(); }
    size_t size() const { return pending_.size(); }
    void clear() { pending_.clear(); }

private:
    std::deque<Message> pending_;
};

}  // namespace QV::host::win
