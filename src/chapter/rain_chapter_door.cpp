// RainChapter: the door figure's turn. The visitor's action moves the figure at once; its
// response is awaited under the chapter's lock (offline it is there at once), then stored,
// told and played, unless the chapter moved on meanwhile.
#include "chapter/rain_chapter.h"

#include "engine/app/app.h"
#include "ui/game_host.h"

namespace qm {

namespace {

constexpr const char* MEMORY_VIEW = "memory";
constexpr const char* MEMORY_EXCHANGE = "memory_exchange";
constexpr const char* WAITING_LINE = "手停了一下";
constexpr const char* LESSON_EVENT = "npc_action";
constexpr const char* ENTER_DOOR = "enter_door";
constexpr const char* RESPONSE_MOTION_PREFIX = "npc_";
constexpr double ENTER_DOOR_S = 1.45;
constexpr double YIELD_S = 1.35;   // the figure lets go of the door
constexpr double RESPONSE_S = 0.7; // every other response

} // namespace

void RainChapter::npc_action(const std::string& action)
{
    if (busy || model.has(MEMORY_EXCHANGE))
        return;
    Object::start(&RainChapter::npc_turn, action); // not the chapter's own start(fresh)
}

Task RainChapter::npc_turn(std::string action)
{
    previous_npc = model.npc_last;
    Json context = Director::prepare(model, action);
    if (context.empty())
        co_return;

    busy = true;
    speak(WAITING_LINE);
    int asked_serial = serial;
    long long asked_page = host.page_serial;
    App* app = host.app();
    Director::Decision decision = co_await director.choose(app ? &app->http() : nullptr, context);
    last_decision = decision.data();
    busy = false;

    if (serial != asked_serial || view != MEMORY_VIEW) {
        // Stopped while the memory page stayed (a system pause): its controls are made
        // again from what the action changed, and nothing else of the answer is used.
        if (view == MEMORY_VIEW && host.page_serial == asked_page)
            show(MEMORY_VIEW);
        co_return;
    }

    teach(LESSON_EVENT);
    std::string reply = Director::apply(model, decision, action);
    bool entered = model.has(MEMORY_EXCHANGE);
    std::string kind = entered ? std::string(ENTER_DOOR) : RESPONSE_MOTION_PREFIX + model.npc_last;
    double seconds = entered ? ENTER_DOOR_S : model.npc_last == "yield" ? YIELD_S : RESPONSE_S;
    perform(
        kind,
        [this, reply] {
            show(MEMORY_VIEW);
            speak(reply);
        },
        seconds);
}

} // namespace qm
