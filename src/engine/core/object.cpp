// Object ids, life tokens and the tasks and deferred calls made for an object.
#include "engine/core/object.h"

#include "engine/core/log.h"
#include "engine/core/scheduler.h"

namespace qm {

namespace {
// Gives each object an id and a shared life token, and hands its tasks and deferred calls to the
// current scheduler; with none, they are dropped and an error is logged once per kind.
ObjectId g_next_id = 1;
}

Object::Object() : id_(g_next_id++), life_(std::make_shared<LifeToken>()) { life_->object = this; }

Object::~Object() { end_life(); }

// Runs again from the base destructor when a derived one has already called it; the second pass
// changes nothing.
void Object::end_life()
{
    life_->alive = false;
    life_->object = nullptr;
}

TaskHandle Object::adopt_task(Task task)
{
    Scheduler* s = Scheduler::current();
    if (!s) {
        Log::once("task-without-scheduler", LogLevel::Error, "a task was started with no scene tree running");
        return {};
    }
    return s->adopt(std::move(task), life_);
}

void Object::call_deferred(std::function<void()> fn)
{
    Scheduler* s = Scheduler::current();
    if (!s) {
        Log::once("deferred-without-scheduler", LogLevel::Error, "a deferred call was made with no scene tree running");
        return;
    }
    s->idle_queue().call_deferred(*this, std::move(fn));
}

} // namespace qm
