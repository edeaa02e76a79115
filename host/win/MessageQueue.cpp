/*
 * Queues messages first in, first out, with a run of pointer moves reduced to its newest.
 */
#include "host/win/MessageQueue.h"

namespace QV::host::win {

void MessageQueue::post(const Message& message) {
    // Only the last message is compared, so moves before and after a click both survive in order.
    if (message.id == kMsgMouseMove && !pending_.empty() && pending_.back().id == kMsgMouseMove) {
        pending_.back() = message;
        return;
    }
    pending_.push_back(message);
}

bool MessageQueue::take(Message& out) {
    if (pending_.empty()) return false;
    out = pending_.front();
    pending_.pop_front();
    return true;
}

}  // namespace QV::host::win
