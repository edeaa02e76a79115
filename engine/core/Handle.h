#pragma once

#include <cstdint>
#include <type_traits>

namespace QV {

class HandleSupported;

// Shared by every handle to one object; outlives the object while handles remain.
struct HandleBlock {
    uint8_t alive = 1;
    // 32 bits: a 16-bit count would wrap and free the block under live handles.
    uint32_t references = 0;
    HandleSupported* object = nullptr;

    static int32_t liveBlocks;
};

// Base of every engine object: owns one block that handles point to.
class HandleSupported {
public:
    HandleSupported();
    // A copy is a new object with a block of its own.
    HandleSupported(const HandleSupported&);
    HandleSupported& operator=(const HandleSupported&) { return *this; }
    virtual ~HandleSupported();

    HandleBlock* handleBlock() const { return block; }

    static int32_t liveObjects;

private:
    HandleBlock* block;
};

// Untyped part of a handle: a weak, counted reference to a block.
class HandleBase {
public:
    HandleBase() noexcept = default;
    HandleBase(const HandleBase& other) noexcept { attach(other.block); }
    HandleBase(HandleBase&& other) noexcept : block(other.block) { other.block = nullptr; }
    HandleBase& operator=(const HandleBase& other) noexcept;
    HandleBase& operator=(HandleBase&& other) noexcept;
    ~HandleBase() { release(); }

    // Drops the reference; frees the block when its object is gone and this was the last.
    void release() noexcept;
    bool isSet() const { return block != nullptr; }
    HandleSupported* getObject() const { return block && block->alive ? block->object : nullptr; }
    HandleBlock* getBlock() const { return block; }

    // Unset equals only unset; set handles are equal when they read the same
    // object, so any two handles to dead objects are equal.
    friend bool operator==(const HandleBase& a, const HandleBase& b) {
        if (!a.block || !b.block) return a.block == b.block;
        return a.getObject() == b.getObject();
    }

protected:
    void assignObject(HandleSupported* object) noexcept;

private:
    void attach(HandleBlock* b) noexcept;
    HandleBlock* block = nullptr;
};

template <class T>
class Handle : public HandleBase {
public:
    Handle() noexcept = default;
    Handle(T* object) noexcept { assign(object); }  // NOLINT: handles are made from objects freely
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Handle(const Handle<U>& other) noexcept : HandleBase(other) {}

    T* get() const { return static_cast<T*>(getObject()); }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }

    void assign(T* object) noexcept { assignObject(object); }
    // Managers are held the same way; the name marks where that happens.
    void assignFromManager(T* object) noexcept { assign(object); }
    Handle& operator=(T* object) noexcept {
        assign(object);
        return *this;
    }

    // Deletes the object the handle reads, if any, then releases the handle.
    void deleteTarget() {
        if (T* object = get()) delete object;
        release();
    }
};

template <class T>
void releaseRange(Handle<T>* first, Handle<T>* last) {
    for (; first != last; ++first) first->release();
}

}  // namespace QV
