// Signal<Args...>: a weak multicast callback list. A connection made with a receiver is
// bound to the receiver's lifetime: once the receiver is freed it is disconnected, never
// called. Emitting is safe when a callback frees the signal's own object (the emission
// stops there), connects (new slots wait for the next emission) or disconnects.
// A task may `co_await` a signal: it resumes at the frame's resumed-tasks step with the
// arguments of the emission (nothing, one value, or a tuple of them).
#pragma once

#include "engine/core/object.h"
#include "engine/core/scheduler.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <tuple>
#include <type_traits>
#include <vector>

namespace qm {

using ConnectionId = std::uint64_t;

template <class... Args>
class Signal {
public:
    Signal() = default;
    ~Signal() { *alive_ = false; }
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;

    // Bound to `receiver`: `fn(args...)` is called only while the receiver lives.
    template <class F>
    ConnectionId connect(Object& receiver, F&& fn)
    {
        return add(receiver.life(), std::function<void(Args...)>(std::forward<F>(fn)));
    }
    // A member function of the receiver.
    template <class R>
    ConnectionId connect(R* receiver, void (R::*method)(Args...))
    {
        static_assert(std::is_base_of_v<Object, R>, "receivers are Objects");
        return add(receiver->life(), [receiver, method](Args... a) { (receiver->*method)(a...); });
    }
    // Bound to nothing: lives as long as the signal (or until disconnected). For plain code
    // and tests; objects connect with themselves as the receiver.
    template <class F>
    ConnectionId connect(F&& fn)
    {
        return add(nullptr, std::function<void(Args...)>(std::forward<F>(fn)));
    }

    void disconnect(ConnectionId id)
    {
        for (auto& s : slots_)
            if (s->id == id)
                s->removed = true;
        compact();
    }
    void disconnect_all(const Object& receiver)
    {
        for (auto& s : slots_)
            if (s->receiver && s->receiver->object == &receiver)
                s->removed = true;
        compact();
    }
    void disconnect_all()
    {
        for (auto& s : slots_)
            s->removed = true;
        slots_.clear();
    }

    // Live connections (freed receivers no longer count).
    std::size_t connection_count() const
    {
        std::size_t n = 0;
        for (const auto& s : slots_)
            if (s->live())
                ++n;
        return n;
    }
    bool is_connected(const Object& receiver) const
    {
        for (const auto& s : slots_)
            if (s->live() && s->receiver && s->receiver->object == &receiver)
                return true;
        return false;
    }

    void emit(Args... args)
    {
        if (slots_.empty())
            return;
        std::shared_ptr<bool> alive = alive_;
        auto snapshot = slots_; // slots connected during this emission wait for the next
        for (auto& s : snapshot) {
            if (!*alive)
                return; // a callback freed the signal's owner
            if (!s->live())
                continue;
            s->fn(args...);
        }
        if (*alive)
            compact();
    }
    void operator()(Args... args) { emit(args...); }

private:
    struct Slot {
        ConnectionId id = 0;
        std::shared_ptr<LifeToken> receiver; // null: bound to nothing
        std::function<void(Args...)> fn;
        bool removed = false;
        bool live() const { return !removed && (!receiver || receiver->alive); }
    };

    ConnectionId add(std::shared_ptr<LifeToken> receiver, std::function<void(Args...)> fn)
    {
        auto s = std::make_shared<Slot>();
        s->id = next_id_++;
        s->receiver = std::move(receiver);
        s->fn = std::move(fn);
        slots_.push_back(s);
        return s->id;
    }
    void compact()
    {
        std::erase_if(slots_, [](const std::shared_ptr<Slot>& s) { return !s->live(); });
    }

    template <class... A>
    friend class SignalAwaiter;

    std::vector<std::shared_ptr<Slot>> slots_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    ConnectionId next_id_ = 1;
};

// The awaiter of `co_await signal`.
template <class... Args>
class SignalAwaiter {
public:
    explicit SignalAwaiter(Signal<Args...>& s) : signal_(&s), alive_(s.alive_) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h)
    {
        Scheduler* sched = h.promise().scheduler;
        TaskId id = h.promise().id;
        // The slot is bound to the task, so a cancelled task is never woken.
        auto token = sched->task_life(id);
        auto holder = std::make_shared<LifeToken>(); // alive until fired or destroyed
        task_token_ = token;
        holder_ = holder;
        connection_ = signal_->add(holder, [this, sched, id](Args... a) {
            if (!task_token_->alive || fired_)
                return;
            fired_ = true;
            values_.emplace(std::decay_t<Args>(a)...);
            holder_->alive = false; // one shot
            sched->make_ready(id);
        });
    }
    auto await_resume()
    {
        if (holder_)
            holder_->alive = false;
        if constexpr (sizeof...(Args) == 0)
            return;
        else if constexpr (sizeof...(Args) == 1)
            return std::get<0>(std::move(*values_));
        else
            return std::move(*values_);
    }
    ~SignalAwaiter()
    {
        // A destroyed (cancelled) task leaves no slot that could reach this awaiter.
        if (holder_)
            holder_->alive = false;
    }

private:
    Signal<Args...>* signal_;
    std::shared_ptr<bool> alive_;
    std::shared_ptr<LifeToken> task_token_;
    std::shared_ptr<LifeToken> holder_;
    ConnectionId connection_ = 0;
    bool fired_ = false;
    std::optional<std::tuple<std::decay_t<Args>...>> values_;
};

template <class... Args>
SignalAwaiter<Args...> operator co_await(Signal<Args...>& s)
{
    return SignalAwaiter<Args...>(s);
}

} // namespace qm
