#pragma once

#include "engine/core/Handle.h"
#include "engine/display/Callback.h"

namespace QV {

// A callback kept in a record that outlives the call that made it (a tween's
// end, a delayed call). When its receiver is handle-supported the record
// holds a handle to it, and once the receiver has gone the callback is no
// longer called: a forgotten kill leaves a record that does nothing instead
// of a call into freed memory. Plain functions and receivers without handles
// are called as they are.
template <class... Args>
struct GuardedCallback {
    Callback<Args...> callback;
    // Set only for handle-supported receivers.
    Handle<HandleSupported> receiver;

    GuardedCallback() = default;
    // Taken while the receiver is alive, when the record is made.
    GuardedCallback(const Callback<Args...>& plain) : callback(plain) {  // NOLINT: made from callbacks freely
        if (plain.handleSupported && plain.object) receiver = plain.handleSupported(plain.object);
    }

    explicit operator bool() const { return static_cast<bool>(callback); }
    // The receiver was handle-supported and has been deleted.
    bool receiverGone() const { return receiver.isSet() && !receiver.get(); }
    void call(Args... args) const {
        if (!receiverGone()) callback.call(args...);
    }
};

}  // namespace QV
