// Deferred calls of the idle step.
#include "engine/core/idle_queue.h"

#include "engine/core/object.h"

namespace qm {

void IdleQueue::call_deferred(std::function<void()> fn) { calls_.push_back({std::move(fn), nullptr}); }

void IdleQueue::call_deferred(Object& receiver, std::function<void()> fn)
{
    calls_.push_back({std::move(fn), receiver.life()});
}

int IdleQueue::run()
{
    int ran = 0;
    // Calls queued by calls run in the same pass; the cap stops a call that re-queues
    // itself forever from hanging the frame (the rest run next frame).
    constexpr int MAX_PASSES = 64;
    for (int pass = 0; pass < MAX_PASSES && !calls_.empty(); ++pass) {
        auto batch = std::move(calls_);
        calls_.clear();
        for (auto& c : batch) {
            if (c.bound && !c.bound->alive)
                continue;
            c.fn();
            ++ran;
        }
    }
    return ran;
}

} // namespace qm
