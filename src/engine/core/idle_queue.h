// Deferred calls run once at the frame's idle step, after every control's process(dt).
// Calls queued while the queue runs are run in the same pass; a call bound to an object
// is dropped when that object has been freed meanwhile.
#pragma once

#include "engine/core/life_token.h"

#include <functional>
#include <memory>
#include <vector>

namespace qm {

class Object;

class IdleQueue {
public:
    void call_deferred(std::function<void()> fn);
    // Runs only if `receiver` is still alive at the idle step.
    void call_deferred(Object& receiver, std::function<void()> fn);
    // Runs every queued call, and calls queued meanwhile; returns how many ran.
    int run();
    bool empty() const { return calls_.empty(); }
    std::size_t size() const { return calls_.size(); }
    void clear() { calls_.clear(); }

private:
    struct Call {
        std::function<void()> fn;
        std::shared_ptr<LifeToken> bound;
    };
    std::vector<Call> calls_;
};

} // namespace qm
