// The scheduler's steps: timers, tweens, task wake-ups, idle calls and frees.
#include "engine/core/scheduler.h"

#include "engine/core/log.h"
#include "engine/core/object.h"

#include <algorithm>

namespace qm {

namespace {

thread_local Scheduler* g_current = nullptr;
// Every live scheduler of this thread, oldest first: when the current one dies, the most
// recent survivor becomes current (never a dead one).
thread_local std::vector<Scheduler*> g_live;

// Game-time comparisons tolerate the rounding of summed fixed steps (0.1 × 3 vs 0.3).
constexpr double TIME_EPSILON_S = 1e-9;

// The wake-up of a task waiting some seconds: it lives in the timers list.
class WaitStep : public FrameStepper {
public:
    WaitStep(Scheduler& scheduler, TaskId id, double seconds) : scheduler_(scheduler), id_(id), left_(seconds) {}
    bool step(double dt) override
    {
        left_ -= dt;
        if (left_ > TIME_EPSILON_S)
            return true;
        scheduler_.make_ready(id_);
        return false;
    }

private:
    Scheduler& scheduler_;
    TaskId id_;
    double left_;
};

} // namespace

Scheduler::Scheduler()
{
    g_live.push_back(this);
    make_current();
}

Scheduler::~Scheduler()
{
    // Destroy every remaining coroutine frame; their locals may free objects.
    for (int pass = 0; pass < 8 && !tasks_.empty(); ++pass) {
        auto tasks = std::move(tasks_);
        tasks_.clear();
        for (auto& [id, record] : tasks) {
            record.life->alive = false;
            if (record.handle)
                record.handle.destroy();
        }
    }
    timers_.clear();
    tweens_.clear();
    dead_steppers_.clear();
    graveyard_.clear();
    std::erase(g_live, this);
    if (g_current == this)
        g_current = g_live.empty() ? nullptr : g_live.back();
}

Scheduler* Scheduler::current() { return g_current; }

void Scheduler::make_current() { g_current = this; }

// ---- steps ----------------------------------------------------------------------

void Scheduler::step_list(std::vector<std::unique_ptr<FrameStepper>>& list, double dt)
{
    // New entries may be appended while stepping; they are made this frame and wait.
    std::size_t count = list.size();
    for (std::size_t i = 0; i < count; ++i) {
        FrameStepper* s = list[i].get();
        if (!s || s->killed || !s->owner_alive() || s->made_frame >= frame_)
            continue;
        if (!s->step(dt))
            s->killed = true;
    }
    // Finished steppers wait for the Free step, so handles to them stay valid this frame.
    for (auto& s : list)
        if (s && (s->killed || !s->owner_alive()))
            dead_steppers_.push_back(std::move(s));
    list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
}

void Scheduler::step_timers(double dt)
{
    time_ += dt;
    step_list(timers_, dt);
}

void Scheduler::step_tweens(double dt) { step_list(tweens_, dt); }

void Scheduler::resume_tasks()
{
    std::vector<Timed> due;
    std::vector<Timed> later;
    for (const Timed& t : next_frame_)
        (t.frame < frame_ ? due : later).push_back(t);
    next_frame_ = std::move(later);
    for (const Timed& t : due)
        resume(t.id);
    // Tasks woken by signals, timers, tweens or ended sub-tasks, in the order they woke;
    // tasks woken while this runs are resumed in the same step.
    // Two tasks that keep waking each other through signals would never let the frame end:
    // past the cap the rest wait for the next frame's step.
    constexpr std::size_t MAX_RESUMES_PER_STEP = 100000;
    std::size_t i = 0;
    while (i < ready_.size() && i < MAX_RESUMES_PER_STEP) {
        TaskId id = ready_[i++];
        resume(id);
    }
    ready_.erase(ready_.begin(), ready_.begin() + static_cast<std::ptrdiff_t>(i));
}

void Scheduler::run_idle()
{
    std::vector<TaskId> waiters;
    waiters.swap(idle_waiters_);
    idle_.run();
    for (TaskId id : waiters) {
        resume(id);
        idle_.run();
    }
}

void Scheduler::run_frees()
{
    for (int pass = 0; pass < 16; ++pass) {
        bool did = false;
        auto queue = std::move(free_queue_);
        free_queue_.clear();
        for (auto& h : queue) {
            if (Object* o = h.get()) {
                if (auto owned = o->take_for_free())
                    graveyard_.push_back(std::move(owned));
            }
        }
        if (!graveyard_.empty()) {
            auto dead = std::move(graveyard_);
            graveyard_.clear();
            dead.clear(); // destructors may queue more
            did = true;
        }
        // Tasks whose owner died are cancelled, then every ended task's frame is destroyed.
        for (auto& [id, record] : tasks_)
            if ((record.state == TaskState::Suspended || record.state == TaskState::Running) && !owner_alive(record))
                cancel(id);
        std::vector<TaskId> ended;
        for (auto& [id, record] : tasks_)
            if (record.state == TaskState::Finished || record.state == TaskState::Cancelled)
                ended.push_back(id);
        for (TaskId id : ended) {
            auto it = tasks_.find(id);
            if (it == tasks_.end())
                continue;
            std::coroutine_handle<> h = it->second.handle;
            tasks_.erase(it);
            if (h)
                h.destroy();
            did = true;
        }
        if (!dead_steppers_.empty()) {
            auto dead = std::move(dead_steppers_);
            dead_steppers_.clear();
            dead.clear();
            did = true;
        }
        if (!did && free_queue_.empty())
            break;
    }
}

// ---- tasks --------------------------------------------------------------------------

bool Scheduler::owner_alive(const TaskRecord& record) const { return record.owner && record.owner->alive; }

TaskHandle Scheduler::adopt(Task task, std::shared_ptr<LifeToken> owner)
{
    Task::Handle h = task.release();
    if (!h)
        return {};
    TaskId id = next_task_++;
    h.promise().id = id;
    h.promise().scheduler = this;
    TaskRecord record;
    record.handle = h;
    record.owner = std::move(owner);
    record.life = std::make_shared<LifeToken>();
    record.parent = running_task();
    tasks_.emplace(id, std::move(record));
    resume(id);
    return TaskHandle(this, id);
}

void Scheduler::resume(TaskId id)
{
    auto it = tasks_.find(id);
    if (it == tasks_.end() || it->second.state != TaskState::Suspended)
        return;
    if (!owner_alive(it->second)) {
        cancel(id);
        return;
    }
    it->second.state = TaskState::Running;
    std::coroutine_handle<> h = it->second.handle;
    running_.push_back(id);
    h.resume();
    running_.pop_back();
    it = tasks_.find(id);
    if (it == tasks_.end())
        return;
    if (h.done()) {
        if (it->second.state == TaskState::Running)
            end_task(it->second, id, TaskState::Finished);
    } else if (it->second.state == TaskState::Running) {
        it->second.state = TaskState::Suspended;
    }
}

void Scheduler::end_task(TaskRecord& record, TaskId id, TaskState state)
{
    record.state = state;
    record.life->alive = false;
    outcomes_[id] = state == TaskState::Finished;
    auto waiters = std::move(record.waiters);
    record.waiters.clear();
    for (TaskId w : waiters)
        make_ready(w);
}

void Scheduler::cancel(TaskId id)
{
    auto it = tasks_.find(id);
    if (it == tasks_.end())
        return;
    if (it->second.state == TaskState::Finished || it->second.state == TaskState::Cancelled)
        return;
    end_task(it->second, id, TaskState::Cancelled);
    std::vector<TaskId> children;
    for (auto& [cid, record] : tasks_)
        if (record.parent == id)
            children.push_back(cid);
    for (TaskId c : children)
        cancel(c);
}

bool Scheduler::is_task_cancelled(TaskId id) const
{
    auto it = tasks_.find(id);
    return it != tasks_.end() && it->second.state == TaskState::Cancelled;
}

TaskId Scheduler::parent_of(TaskId id) const
{
    auto it = tasks_.find(id);
    return it == tasks_.end() ? 0 : it->second.parent;
}

void Scheduler::cancel_all()
{
    std::vector<TaskId> ids;
    for (auto& [id, record] : tasks_)
        ids.push_back(id);
    for (TaskId id : ids)
        cancel(id);
}

bool Scheduler::is_task_running(TaskId id) const
{
    auto it = tasks_.find(id);
    return it != tasks_.end() && (it->second.state == TaskState::Suspended || it->second.state == TaskState::Running);
}

bool Scheduler::is_task_finished(TaskId id) const
{
    auto it = outcomes_.find(id);
    return it != outcomes_.end() && it->second;
}

std::shared_ptr<LifeToken> Scheduler::task_life(TaskId id) const
{
    auto it = tasks_.find(id);
    if (it == tasks_.end()) {
        auto dead = std::make_shared<LifeToken>();
        dead->alive = false;
        return dead;
    }
    return it->second.life;
}

void Scheduler::make_ready(TaskId id) { ready_.push_back(id); }

void Scheduler::wait_seconds(TaskId id, double seconds)
{
    auto step = std::make_unique<WaitStep>(*this, id, seconds);
    step->owner = task_life(id);
    add_timer(std::move(step));
}

void Scheduler::wait_next_frame(TaskId id) { next_frame_.push_back({id, frame_}); }

void Scheduler::wait_idle(TaskId id) { idle_waiters_.push_back(id); }

bool Scheduler::wait_task(TaskId waiter, TaskId target)
{
    // A cancelled task stops at its next wait, even on a sub-task that has already ended.
    if (is_task_cancelled(waiter))
        return true;
    auto it = tasks_.find(target);
    if (it == tasks_.end() || it->second.state == TaskState::Finished || it->second.state == TaskState::Cancelled)
        return false;
    it->second.waiters.push_back(waiter);
    return true;
}

// ---- timers, tweens, frees -------------------------------------------------------------

FrameStepper& Scheduler::add_timer(std::unique_ptr<FrameStepper> timer)
{
    timer->made_frame = frame_;
    timers_.push_back(std::move(timer));
    return *timers_.back();
}

FrameStepper& Scheduler::add_tween(std::unique_ptr<FrameStepper> tween)
{
    tween->made_frame = frame_;
    tweens_.push_back(std::move(tween));
    return *tweens_.back();
}

void Scheduler::queue_free(Handle<Object> object)
{
    if (object)
        free_queue_.push_back(std::move(object));
}

void Scheduler::defer_delete(std::unique_ptr<Object> object)
{
    if (object)
        graveyard_.push_back(std::move(object));
}

bool Scheduler::is_queued_for_free(const Object* object) const
{
    for (const auto& h : free_queue_)
        if (h.refers_to(object))
            return true;
    return false;
}

// ---- awaiters and task handles -------------------------------------------------------------

void WaitAwaiter::await_suspend(Task::Handle h) { h.promise().scheduler->wait_seconds(h.promise().id, seconds); }

void NextFrameAwaiter::await_suspend(Task::Handle h) { h.promise().scheduler->wait_next_frame(h.promise().id); }

void IdleAwaiter::await_suspend(Task::Handle h) { h.promise().scheduler->wait_idle(h.promise().id); }

bool TaskAwaiter::await_ready() const noexcept
{
    // A task cancelled while it runs does not go on past an ended sub-task: it suspends here
    // and is never resumed.
    Scheduler* s = Scheduler::current();
    if (s && s->is_task_cancelled(s->running_task()))
        return false;
    return !task.is_running();
}

bool TaskAwaiter::await_suspend(Task::Handle h) { return h.promise().scheduler->wait_task(h.promise().id, task.id()); }

bool TaskAwaiter::await_resume() const noexcept { return task.is_finished(); }

bool TaskHandle::is_running() const { return scheduler_ && scheduler_->is_task_running(id_); }

bool TaskHandle::is_finished() const { return scheduler_ && scheduler_->is_task_finished(id_); }

void TaskHandle::cancel() const
{
    if (scheduler_)
        scheduler_->cancel(id_);
}

} // namespace qm
