// A weak reference to an Object: reads as empty once the object is freed, so it may be
// kept across frames where a raw pointer may not.
#pragma once

#include "engine/core/life_token.h"

#include <cstdint>
#include <memory>
#include <type_traits>

namespace qm {

template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    // Made by Object::handle(); `object` must already be a T.
    Handle(std::shared_ptr<LifeToken> life, T* object) : life_(std::move(life)), object_(object) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Handle(const Handle<U>& other) : life_(other.life_), object_(other.object_)
    {}

    // The object, or null when it has been freed (or was never set).
    T* get() const { return life_ && life_->alive && life_->object ? object_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool is_alive() const { return get() != nullptr; }
    void reset()
    {
        life_.reset();
        object_ = nullptr;
    }
    // Two handles are equal when they name the same object (both empty counts as equal).
    template <class U>
    bool operator==(const Handle<U>& o) const
    {
        return get() == static_cast<const void*>(o.get()) || (!get() && !o.get());
    }
    bool refers_to(const void* object) const { return object && get() == object; }

private:
    template <class U>
    friend class Handle;
    std::shared_ptr<LifeToken> life_;
    T* object_ = nullptr;
};

} // namespace qm
