// Object: the base of every control and of every plain object that waits. It has an id,
// hands out weak Handles, owns the tasks it starts (cancelled when it dies) and binds the
// signal connections, deferred calls, timers and tweens made for it to its lifetime.
#pragma once

#include "engine/core/handle.h"
#include "engine/core/life_token.h"
#include "engine/core/task.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>

namespace qm {

class Tween;
class Timer;

using ObjectId = std::uint64_t;

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // Unique for the whole run, never reused.
    ObjectId object_id() const { return id_; }
    const std::shared_ptr<LifeToken>& life() const { return life_; }
    // False once destruction has begun.
    bool is_alive() const { return life_->alive; }

    // A weak handle to this object as a T (empty when it is not a T).
    template <class T = Object>
    Handle<T> handle()
    {
        T* as = dynamic_cast<T*>(this);
        if (!as)
            return {};
        return Handle<T>(life_, as);
    }

    // Starts a task: `fn` is a member coroutine of this object's class, called with copies
    // of `args`. It runs at once up to its first suspension. Task parameters are taken by
    // value, so nothing the caller passes can dangle.
    template <class C, class... P, class... A>
    TaskHandle start(Task (C::*fn)(P...), A&&... args)
    {
        static_assert(std::is_base_of_v<Object, C>, "tasks run on Objects");
        static_assert((!std::is_reference_v<P> && ...), "task parameters must be taken by value");
        C* self = dynamic_cast<C*>(this);
        if (!self)
            return {};
        return adopt_task((self->*fn)(std::forward<A>(args)...));
    }

    // Queues `fn` for this frame's idle step; dropped if this object is freed first.
    void call_deferred(std::function<void()> fn);

    // A tween bound to this object (defined with Tween): it dies with the object.
    Tween& create_tween();
    // A one-shot timer bound to this object (defined with Timer).
    Timer& create_timer(double seconds);

    // Called by the Free step for an object queued for freeing: hands back ownership of
    // this object so it can be destroyed (a control detaches itself from its parent).
    // Objects that are not owned through a tree return null and are not freed.
    virtual std::unique_ptr<Object> take_for_free() { return nullptr; }

protected:
    // Marks this object dead at the start of a derived destructor, so that handles,
    // connections and tasks stop reaching it before its members are torn down.
    void end_life();

private:
    TaskHandle adopt_task(Task task);

    ObjectId id_;
    std::shared_ptr<LifeToken> life_;
};

} // namespace qm
