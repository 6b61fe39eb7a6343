// Tween steps, groups and their advance per frame.
#include "engine/anim/tween.h"

#include "engine/core/log.h"
#include "engine/core/scheduler.h"

#include <algorithm>

namespace qm {

namespace {
// Builds a list of step groups and plays it back. The tween_ calls end in push(), which adds the
// step to the last group or opens a new one; step() then runs the groups in order and hands the
// time one group leaves over to the next. Steps in a group share one elapsed clock. with() and
// delay() edit the step added last, so they belong directly after it.
constexpr double TIME_EPSILON_S = 1e-9;
}

Tween& Object::create_tween()
{
    auto tween = std::make_unique<Tween>();
    tween->owner = life();
    Scheduler* s = Scheduler::current();
    if (!s) {
        Log::once("tween-without-scheduler", LogLevel::Error, "a tween was made with no scene tree running");
        // Held here so that the returned reference stays valid although nothing will step the
        // tween.
        static std::vector<std::unique_ptr<Tween>> orphans;
        orphans.push_back(std::move(tween));
        return *orphans.back();
    }
    return static_cast<Tween&>(s->add_tween(std::move(tween)));
}

Tween& Tween::push(Step step)
{
    step.transition = default_trans_;
    step.ease_kind = default_ease_;
    // Joining needs an existing group, so parallel() before the first step changes nothing. Adding
    // A, parallel(), B, C gives the groups {A, B} and {C}.
    bool join = (parallel_next_ || parallel_all_) && !groups_.empty();
    parallel_next_ = false;
    if (!join)
        groups_.emplace_back();
    groups_.back().steps.push_back(std::move(step));
    return *this;
}

Tween& Tween::add_step(double duration, std::shared_ptr<LifeToken> target, std::function<void()> on_start,
                       std::function<void(double)> apply)
{
    Step s;
    s.duration = std::max(0.0, duration);
    s.target = std::move(target);
    s.on_start = std::move(on_start);
    s.apply = std::move(apply);
    return push(std::move(s));
}

Tween& Tween::tween_interval(double seconds)
{
    Step s;
    s.duration = std::max(0.0, seconds);
    return push(std::move(s));
}

Tween& Tween::tween_callback(std::function<void()> fn)
{
    Step s;
    s.callback = std::move(fn);
    return push(std::move(s));
}

Tween& Tween::tween_callback(Object& receiver, std::function<void()> fn)
{
    Step s;
    s.callback = std::move(fn);
    s.target = receiver.life();
    return push(std::move(s));
}

Tween& Tween::parallel()
{
    parallel_next_ = true;
    return *this;
}

Tween& Tween::set_parallel(bool parallel)
{
    parallel_all_ = parallel;
    return *this;
}

Tween& Tween::chain()
{
    parallel_all_ = false;
    parallel_next_ = false;
    return *this;
}

Tween& Tween::set_trans(Transition t)
{
    default_trans_ = t;
    return *this;
}

Tween& Tween::set_ease(Ease e)
{
    default_ease_ = e;
    return *this;
}

Tween& Tween::with(Transition t, Ease e)
{
    if (!groups_.empty() && !groups_.back().steps.empty()) {
        groups_.back().steps.back().transition = t;
        groups_.back().steps.back().ease_kind = e;
    }
    return *this;
}

Tween& Tween::delay(double seconds)
{
    if (!groups_.empty() && !groups_.back().steps.empty())
        groups_.back().steps.back().delay = std::max(0.0, seconds);
    return *this;
}

double Tween::run_group(Group& group, double dt, bool& ok)
{
    group.elapsed += dt;
    double length = 0.0;
    for (std::size_t i = 0; i < group.steps.size(); ++i) {
        Step& s = group.steps[i];
        // Taken before the done check, because finished steps still count towards the group's
        // length.
        length = std::max(length, s.delay + s.duration);
        if (s.done)
            continue;
        if (s.target && !s.target->alive) {
            killed = true; // its target was freed: the tween dies
            ok = false;
            return -1.0;
        }
        double local = group.elapsed - s.delay;
        if (local < -TIME_EPSILON_S)
            continue;
        if (!s.started) {
            s.started = true;
            if (s.on_start)
                s.on_start();
        }
        // A finished step gets exactly 1.0, so its end value does not depend on rounding or on the
        // curve. A zero duration completes on its first run.
        bool complete = local >= s.duration - TIME_EPSILON_S;
        if (s.apply) {
            double t = s.duration <= 0.0 ? 1.0 : std::min(1.0, local / s.duration);
            s.apply(complete ? 1.0 : ease(t, s.transition, s.ease_kind));
        }
        if (complete) {
            s.done = true;
            if (s.callback)
                s.callback();
        }
        // The functions just called may have killed the tween or freed its owner, so this is asked
        // after each step.
        if (!alive_now()) {
            ok = false;
            return -1.0;
        }
    }
    bool all_done = std::all_of(group.steps.begin(), group.steps.end(), [](const Step& s) { return s.done; });
    if (!all_done)
        return -1.0;
    // An elapsed 0.45 s in a group 0.4 s long leaves 0.05 s. Zero means finished exactly on time,
    // which is why a running group answers with a negative number.
    return std::max(0.0, group.elapsed - length);
}

bool Tween::step(double dt)
{
    if (done_ || !alive_now())
        return false;
    elapsed_ += dt;
    double left = dt;
    // One frame can finish several groups: with dt 0.1, a 0.04 s interval ends and the next group
    // starts with 0.06.
    while (current_ < groups_.size()) {
        bool ok = true;
        double rest = run_group(groups_[current_], left, ok);
        if (!ok)
            return false;
        if (rest < 0.0)
            return true;
        ++current_;
        left = rest;
    }
    // Set before the signal, so handlers already see is_running() as false.
    done_ = true;
    finished.emit();
    return false;
}

} // namespace qm
