// Task: a C++20 coroutine that waits on the frame loop. A task body may
//   co_await wait(seconds);      // game time, at the timers step; 0 s means next frame
//   co_await next_frame();       // the resumed-tasks step of the next frame
//   co_await idle();             // this frame's idle step (or the next one's, if past it)
//   co_await some_signal;        // the signal's arguments: nothing, one value or a tuple
//   co_await sub_task;           // a TaskHandle: true when it finished, false when cancelled
// Tasks are started by their owner (Object::start) and run at once up to their first
// suspension. A task whose owner is freed is cancelled and never resumed; tasks started
// while another task runs are its children and are cancelled with it. The coroutine frame
// of a finished or cancelled task is destroyed in the frame's Free step, never inside
// another object's callback.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

namespace qm {

class Scheduler;
using TaskId = std::uint64_t;

class Task {
public:
    struct promise_type {
        TaskId id = 0;
        Scheduler* scheduler = nullptr;

        Task get_return_object() { return Task(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        // Errors are values: an exception escaping a task is a programming fault.
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Task(Task&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Task& operator=(Task&& o) noexcept
    {
        if (this != &o) {
            if (handle_)
                handle_.destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task()
    {
        if (handle_)
            handle_.destroy();
    }

    // Hands the coroutine to the scheduler, which destroys it later.
    Handle release() { return std::exchange(handle_, {}); }

private:
    explicit Task(Handle h) : handle_(h) {}
    Handle handle_;
};

// A weak reference to a started task.
class TaskHandle {
public:
    TaskHandle() = default;
    TaskHandle(Scheduler* scheduler, TaskId id) : scheduler_(scheduler), id_(id) {}
    TaskId id() const { return id_; }
    // Still suspended or running (not finished, not cancelled).
    bool is_running() const;
    bool is_finished() const;
    // Cancels the task and its children; the frame is destroyed in the Free step.
    void cancel() const;
    explicit operator bool() const { return id_ != 0; }

private:
    Scheduler* scheduler_ = nullptr;
    TaskId id_ = 0;
};

// ---- awaiters -------------------------------------------------------------

struct WaitAwaiter {
    explicit WaitAwaiter(double s) : seconds(s) {}
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h);
    void await_resume() const noexcept {}
};

struct NextFrameAwaiter {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h);
    void await_resume() const noexcept {}
};

struct IdleAwaiter {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Task::Handle h);
    void await_resume() const noexcept {}
};

struct TaskAwaiter {
    explicit TaskAwaiter(TaskHandle t) : task(t) {}
    TaskHandle task;
    bool await_ready() const noexcept;
    bool await_suspend(Task::Handle h);
    bool await_resume() const noexcept;
};

inline WaitAwaiter wait(double seconds) { return WaitAwaiter(seconds); }
inline NextFrameAwaiter next_frame() { return {}; }
inline IdleAwaiter idle() { return {}; }
inline TaskAwaiter operator co_await(TaskHandle t) { return TaskAwaiter(t); }

} // namespace qm
