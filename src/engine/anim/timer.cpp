// One-shot timers on the scheduler.
#include "engine/anim/timer.h"

#include "engine/core/log.h"
#include "engine/core/scheduler.h"

namespace qm {

namespace {
constexpr double TIME_EPSILON_S = 1e-9;
}

bool Timer::step(double dt)
{
    time_left_ -= dt;
    if (time_left_ > TIME_EPSILON_S)
        return true;
    time_left_ = 0.0;
    fired_ = true;
    timeout.emit();
    return false;
}

Timer& Object::create_timer(double seconds)
{
    auto timer = std::make_unique<Timer>(seconds);
    timer->owner = life();
    Scheduler* s = Scheduler::current();
    if (!s) {
        // Kept but never stepped: there is no frame loop to count it down.
        Log::once("timer-without-scheduler", LogLevel::Error, "a timer was made with no scene tree running");
        static std::vector<std::unique_ptr<Timer>> orphans;
        orphans.push_back(std::move(timer));
        return *orphans.back();
    }
    return static_cast<Timer&>(s->add_timer(std::move(timer)));
}

} // namespace qm
