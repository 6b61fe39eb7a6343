// The frame loop's bookkeeping for everything that waits: tasks and their wake-ups, timers,
// tweens, deferred calls and objects waiting to be freed. SceneTree owns one and runs its
// steps in the frame's fixed order:
//   step_timers → step_tweens → resume_tasks → (controls' process) → run_idle → run_frees → end_frame
// One scheduler is "current" per thread (the one of the running SceneTree); tasks, timers
// and tweens register with it.
#pragma once

#include "engine/core/frame_stepper.h"
#include "engine/core/handle.h"
#include "engine/core/idle_queue.h"
#include "engine/core/task.h"

#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

namespace qm {

class Object;

class Scheduler {
public:
    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // The scheduler of the running tree, or null.
    static Scheduler* current();
    // Makes this the current scheduler (the constructor does it too).
    void make_current();

    // Frame index: everything made during frame N first advances in frame N + 1.
    std::uint64_t frame() const { return frame_; }
    // Game seconds advanced through step_timers so far.
    double time() const { return time_; }

    // ---- the frame's steps ----------------------------------------------------
    void step_timers(double dt);
    void step_tweens(double dt);
    void resume_tasks();
    void run_idle();
    void run_frees();
    void end_frame() { ++frame_; }

    // ---- tasks ---------------------------------------------------------------------
    // Takes a task made for `owner`, runs it up to its first suspension and returns it.
    // The running task (if any) becomes its parent.
    TaskHandle adopt(Task task, std::shared_ptr<LifeToken> owner);
    bool is_task_running(TaskId id) const;
    bool is_task_finished(TaskId id) const;
    void cancel(TaskId id);
    bool is_task_cancelled(TaskId id) const;
    // The task that was running when `id` started (0 for none).
    TaskId parent_of(TaskId id) const;
    // Cancels every task (quitting); their frames go in the next Free step.
    void cancel_all();
    // Tasks not yet destroyed (running, suspended, or waiting for the Free step).
    std::size_t task_count() const { return tasks_.size(); }
    TaskId running_task() const { return running_.empty() ? 0 : running_.back(); }
    // Lifetime token of a task: dead from the moment it finishes or is cancelled.
    std::shared_ptr<LifeToken> task_life(TaskId id) const;

    // Wake-ups used by the awaiters.
    void make_ready(TaskId id);
    void wait_seconds(TaskId id, double seconds);
    void wait_next_frame(TaskId id);
    void wait_idle(TaskId id);
    // Resumes `waiter` when `target` ends; false when it has already ended.
    bool wait_task(TaskId waiter, TaskId target);

    // ---- timers, tweens, deferred calls, frees ---------------------------------------
    // The stepper first advances the frame after this one.
    FrameStepper& add_timer(std::unique_ptr<FrameStepper> timer);
    FrameStepper& add_tween(std::unique_ptr<FrameStepper> tween);
    IdleQueue& idle_queue() { return idle_; }
    // Frees the object at the Free step (through Object::take_for_free).
    void queue_free(Handle<Object> object);
    // Destroys an already detached object at the Free step.
    void defer_delete(std::unique_ptr<Object> object);
    bool is_queued_for_free(const Object* object) const;

private:
    enum class TaskState { Suspended, Running, Finished, Cancelled };
    struct TaskRecord {
        std::coroutine_handle<> handle;
        std::shared_ptr<LifeToken> owner;
        std::shared_ptr<LifeToken> life;
        TaskId parent = 0;
        TaskState state = TaskState::Suspended;
        std::vector<TaskId> waiters;
    };
    struct Timed {
        TaskId id;
        std::uint64_t frame;
    };

    void resume(TaskId id);
    void end_task(TaskRecord& record, TaskId id, TaskState state);
    void step_list(std::vector<std::unique_ptr<FrameStepper>>& list, double dt);
    bool owner_alive(const TaskRecord& record) const;

    std::uint64_t frame_ = 1;
    double time_ = 0.0;
    TaskId next_task_ = 1;
    std::map<TaskId, TaskRecord> tasks_;
    std::unordered_map<TaskId, bool> outcomes_; // ended tasks: true finished, false cancelled
    std::vector<TaskId> running_;
    std::vector<TaskId> ready_;
    std::vector<Timed> next_frame_;
    std::vector<TaskId> idle_waiters_;
    std::vector<std::unique_ptr<FrameStepper>> timers_;
    std::vector<std::unique_ptr<FrameStepper>> tweens_;
    std::vector<std::unique_ptr<FrameStepper>> dead_steppers_;
    IdleQueue idle_;
    std::vector<Handle<Object>> free_queue_;
    std::vector<std::unique_ptr<Object>> graveyard_;
};

} // namespace qm
