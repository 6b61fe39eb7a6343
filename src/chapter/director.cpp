// Director: the rules of the door figure on the chapter model alone (the decision service's
// request is in director_service.cpp).
#include "chapter/director.h"

#include "models/chapter/rain_state.h"

#include <algorithm>
#include <cmath>

namespace qm {

namespace {

using json::member;

// Decides how the figure at the door answers each action of the visitor. A turn starts with
// `prepare`, which changes the model and returns a context; a decision on that context comes from
// a checked service answer or from the offline weights, and `record` or `apply` stores it and
// returns the line to show. The stored response matters on the next turn, because a step only
// succeeds after the figure has made room. Both ways of deciding share the same test of which
// responses are legal.
constexpr const char* MEMORY_EXCHANGE = "memory_exchange";
constexpr const char* MEMORY_HAND = "memory_hand";
constexpr int INVITE_TRUST_MIN = 3;      // also the trust a step through the door needs
constexpr int INVITE_PRESSURE_BELOW = 3; // invite only while pressure stays under this
constexpr int GUARDED_PRESSURE = 3;      // from here the figure leans to guarding
constexpr int HASTY_PRESSURE = 2;        // a step that leaves this much pressure was too quick

// The offline weights of each response.
constexpr double HOLD_WEIGHT = 0.45, GUARD_WEIGHT = 0.12;
// Used from GUARDED_PRESSURE up. With only hold and guard legal, the odds are then 0.15 / 1.25 =
// 0.12 and 1.1 / 1.25 = 0.88.
constexpr double GUARDED_HOLD_WEIGHT = 0.15, GUARDED_GUARD_WEIGHT = 1.1;
constexpr double INVITE_WEIGHT = 0.95, YIELD_WEIGHT = 1.4;

// The journal's note of the way in: through the door the figure let go of, or past the
// figure once it made room; either way the bell rang only half.
constexpr const char* ENTERED_TAKING_DOOR =
    "我接过了对方松开的门，自己撑着门走进店里；跨进门时，门上的风铃只响了一半。";
constexpr const char* ENTERED_AFTER_WAITING =
    "我等到对方侧身让出位置，才跨过门槛走进店里；跨进门时，门上的风铃只响了一半。";

constexpr const char* LINE_ENTERED = "对方始终护着门边，你顺利跨过了门槛进入店内";
constexpr const char* LINE_HASTY = "你动作太急促，对方下意识收紧了门缝防备";
// The hold line must stay first: `record` uses the front entry when no response matches.
constexpr std::array<std::pair<const char*, const char*>, 4> RESPONSE_LINES = {{
    {"hold", "对方扶着门静静观察，未做出更多让步"},
    {"guard", "对方握紧门边，保持防备距离"},
    {"invite", "对方主动侧身，为你让出了进门的空位"},
    {"yield", "对方稍微松手，你可以顺势接住门走进去"},
}};

bool is_action(const std::string& action)
{
    return std::find_if(RainState::NPC_ACTIONS.begin(), RainState::NPC_ACTIONS.end(),
                        [&](const char* a) { return action == a; }) != RainState::NPC_ACTIONS.end();
}

bool is_response(std::string_view response)
{
    return std::find_if(RainState::NPC_RESPONSES.begin(), RainState::NPC_RESPONSES.end(),
                        [&](const char* r) { return response == r; }) != RainState::NPC_RESPONSES.end();
}

int level(int value) { return std::clamp(value, 0, RainState::NPC_LEVEL_MAX); }

// What a context says, read without trusting its shape: a missing or odd value reads as
// zero, false or empty.
struct Reading {
    double trust = 0.0;
    double pressure = 0.0;
    std::string action;
    bool observed_hand = false;

    // Each member is checked for its type before it is read, so an odd context gives defaults
    // instead of throwing. An "observed_hand" of 1 isn't a boolean and reads as false.
    explicit Reading(const Json& state)
    {
        if (const Json* v = member(state, "trust"))
            trust = json::number(*v).value_or(0.0);
        if (const Json* v = member(state, "pressure"))
            pressure = json::number(*v).value_or(0.0);
        if (const Json* v = member(state, "player_action"); v && v->is_string())
            action = v->get<std::string>();
        if (const Json* v = member(state, "observed_hand"); v && v->is_boolean())
            observed_hand = v->get<bool>();
    }
};

// Hold and guard are legal in every state, so there is always something to choose. Invite depends
// on the trust and pressure reached, yield on the action just taken and the remembered hand.
bool legal(const Reading& r, std::string_view response)
{
    if (response == "hold" || response == "guard")
        return true;
    if (response == "invite")
        return r.trust >= INVITE_TRUST_MIN && r.pressure < INVITE_PRESSURE_BELOW;
    if (response == "yield")
        return r.action == "support" && r.observed_hand;
    return false;
}

// Expects a legal response: anything other than the first three names gets yield's weight.
double weight(const Reading& r, std::string_view response)
{
    bool guarded = r.pressure >= GUARDED_PRESSURE;
    if (response == "hold")
        return guarded ? GUARDED_HOLD_WEIGHT : HOLD_WEIGHT;
    if (response == "guard")
        return guarded ? GUARDED_GUARD_WEIGHT : GUARD_WEIGHT;
    if (response == "invite")
        return INVITE_WEIGHT;
    return YIELD_WEIGHT;
}

// The answer's door_response object, or null when the answer does not have one.
const Json* door_response(const Json& data)
{
    const Json* answers = member(data, "answers");
    if (!answers || !answers->is_object())
        return nullptr;
    const Json* response = member(*answers, "door_response");
    return response && response->is_object() ? response : nullptr;
}

} // namespace

// The order counts, since `fallback` walks it and keeps the earlier response on a tie. The
// descriptions are also the criteria sent with a request.
const std::array<std::pair<const char*, const char*>, 4> Director::INTENTIONS = {{
    {"hold", "Keep holding the door and give the visitor space"},
    {"guard", "Hold the doorway and avoid sudden approach"},
    {"invite", "Make room and invite the visitor to step inside"},
    {"yield", "Let the visitor take the weight of the door"},
}};

Json Director::Decision::data() const
{
    Json odds = Json::object();
    for (const auto& [response, p] : probabilities)
        odds[response] = p;
    Json d = Json::object();
    d["choice"] = choice;
    d["confidence"] = confidence;
    d["probabilities"] = std::move(odds);
    d["provider"] = provider;
    return d;
}

// ---- the visitor's action ---------------------------------------------------------------------

Json Director::prepare(RainState& model, const std::string& action)
{
    // An unknown action gives an empty object and leaves the model untouched.
    if (!is_action(action))
        return Json::object();

    // A negative stored count is treated as 0 before the turn is added, and the count stops at its
    // maximum.
    model.npc_turns = std::min(RainState::NPC_TURNS_MAX, std::max(0, model.npc_turns) + 1);
    model.npc_history.push_back(action);
    // Drops the oldest entries, so the newest NPC_HISTORY_MAX actions remain.
    if (model.npc_history.size() > RainState::NPC_HISTORY_MAX)
        model.npc_history.erase(model.npc_history.begin(),
                                model.npc_history.end() - static_cast<std::ptrdiff_t>(RainState::NPC_HISTORY_MAX));

    bool hand = model.has(MEMORY_HAND);
    if (action == "wait") {
        model.npc_trust = level(model.npc_trust + 1);
        model.npc_pressure = level(model.npc_pressure - 1);
    } else if (action == "back") {
        model.npc_pressure = 0;
        model.npc_trust = level(model.npc_trust + 1);
    } else if (action == "support") {
        // Without the memory of the hand, support still counts as a turn but moves neither trust
        // nor pressure.
        if (hand) {
            model.npc_trust = level(model.npc_trust + 3);
            model.npc_pressure = 0;
        }
    } else {
        // `npc_last` is still the response from the turn before, so the visitor can only enter on
        // an offer already made. Trust and the memory of the hand are needed as well.
        bool made_room = model.npc_last == "invite" || model.npc_last == "yield";
        if (made_room && model.npc_trust >= INVITE_TRUST_MIN && hand) {
            model.mark(MEMORY_EXCHANGE, model.npc_last == "yield" ? ENTERED_TAKING_DOOR : ENTERED_AFTER_WAITING);
        } else {
            // A refused step from trust 3 and pressure 0 leaves trust 2 and pressure 2. That ends
            // the chance of an invite until trust recovers, and the pressure is enough for
            // `record` to call the step hasty.
            model.npc_pressure = level(model.npc_pressure + 2);
            model.npc_trust = level(model.npc_trust - 1);
        }
    }

    Json history = Json::array();
    for (const std::string& h : model.npc_history)
        history.push_back(h);
    // Trust and pressure are the values after the action, while "last_response" is the figure's
    // answer before it.
    Json context = Json::object();
    context["scene"] = SCENE;
    context["player_action"] = action;
    context["trust"] = model.npc_trust;
    context["pressure"] = model.npc_pressure;
    context["last_response"] = RainState::clean_text(model.npc_last);
    context["history"] = std::move(history);
    context["observed_hand"] = hand;
    context["role"] = ROLE;
    return context;
}

// ---- choosing offline ---------------------------------------------------------------------------

Json Director::legal_choices(const Json& state)
{
    // The same set is offered in the request and used to check the answer, so both must be given
    // the same context.
    Reading r(state);
    Json choices = Json::object();
    for (const auto& [response, description] : INTENTIONS)
        if (legal(r, response))
            choices[response] = description;
    return choices;
}

// Picks the heaviest legal response, with no chance involved, so a given context always gets the
// same answer. At trust 3 and pressure 0 after a wait, the weights 0.45, 0.12 and 0.95 add up to
// 1.52, and invite wins with about 0.63.
Director::Decision Director::fallback(const Json& state)
{
    Reading r(state);
    Decision d;
    d.confidence = 1.0;
    d.provider = "offline";
    double total = 0.0, best = 0.0;
    for (const auto& [response, description] : INTENTIONS) {
        if (!legal(r, response))
            continue;
        double w = weight(r, response);
        d.probabilities.emplace_back(response, w);
        total += w;
        if (d.choice.empty() || w > best) {
            d.choice = response;
            best = w;
        }
    }
    // The total can't be zero, because hold and guard are always in it.
    for (auto& entry : d.probabilities)
        entry.second /= total;
    return d;
}

// ---- the wire format -------------------------------------------------------------------------------

Json Director::request_body(const Json& state)
{
    Json question = Json::object();
    question["type"] = "choice";
    question["instructions"] = INSTRUCTIONS;
    question["criteria"] = legal_choices(state);
    Json questions = Json::object();
    questions["door_response"] = std::move(question);
    Json body = Json::object();
    body["model"] = MODEL;
    // The context travels as a string of JSON text, not as a nested object.
    body["state"] = json::dump(state);
    body["questions"] = std::move(questions);
    return body;
}

// Returns the first reason to refuse an answer, or an empty view if it passes. The order matters:
// each check makes sure of the shape that the later ones read.
std::string_view Director::rejection(const Json& data, const Json& state)
{
    if (!data.is_object())
        return "the answer is not an object";
    const Json* response = door_response(data);
    const Json* type = response ? member(*response, "type") : nullptr;
    if (!type || !type->is_string() || type->get_ref<const std::string&>() != "choice")
        return "answers.door_response is not an object of type \"choice\"";

    const Json* confidence = member(*response, "confidence");
    // A missing confidence counts as 0 and so fails the minimum.
    std::optional<double> sure = confidence ? json::number(*confidence) : std::optional<double>(0.0);
    if (!sure || *sure < MIN_CONFIDENCE || *sure > 1.0)
        return "confidence is not a number from 0.65 to 1";

    Json legal = legal_choices(state);
    const Json* choice = member(*response, "choice");
    if (!choice || !choice->is_string() || !legal.contains(choice->get_ref<const std::string&>()))
        return "choice is not a legal response";

    const Json* odds = member(*response, "probabilities");
    // Equal size here, together with every key being legal below, means that each legal response
    // has exactly one probability.
    if (!odds || !odds->is_object() || odds->size() != legal.size())
        return "probabilities do not cover the legal responses";
    double sum = 0.0;
    for (const auto& [key, value] : odds->items()) {
        if (!legal.contains(key))
            return "probabilities name a response that is not legal";
        std::optional<double> p = json::number_in(value, 0.0, 1.0);
        if (!p)
            return "a probability is not a number from 0 to 1";
        sum += *p;
    }
    // The tolerance leaves room for rounded probabilities.
    if (std::abs(sum - 1.0) > SUM_TOLERANCE)
        return "probabilities do not sum to 1";
    return {};
}

// An answer is taken whole or not at all: one failed check and the offline decision replaces all
// of it. The unchecked dereferences below rely on that.
Director::Decision Director::validate_answer(const Json& data, const Json& state)
{
    if (!rejection(data, state).empty())
        return fallback(state);
    // Every member read here has passed its check.
    const Json& response = *door_response(data);
    Decision d;
    d.choice = member(response, "choice")->get<std::string>();
    d.confidence = json::number(*member(response, "confidence")).value_or(0.0);
    for (const auto& [key, value] : member(response, "probabilities")->items())
        d.probabilities.emplace_back(key, json::number(value).value_or(0.0));
    d.provider = "ruk";
    return d;
}

// ---- telling the response ------------------------------------------------------------------------

std::string Director::record(RainState& model, const Decision& decision, const std::string& action)
{
    // An unknown choice keeps the earlier response, which then also picks the line below.
    if (is_response(decision.choice))
        model.npc_last = decision.choice;
    // Entering outranks the other lines, and a hasty step outranks the figure's response, so the
    // order of these tests decides what the player reads.
    if (model.has(MEMORY_EXCHANGE))
        return LINE_ENTERED;
    if (action == "step" && model.npc_pressure >= HASTY_PRESSURE)
        return LINE_HASTY;
    for (const auto& [response, line] : RESPONSE_LINES)
        if (model.npc_last == response)
            return line;
    return RESPONSE_LINES.front().second;
}

std::string Director::apply(RainState& model, const Decision& decision, const std::string& action)
{
    std::string line = record(model, decision, action);
    // `record` only changes the model in memory. Saving after it stores the new response along
    // with what `prepare` changed.
    model.save();
    return line;
}

} // namespace qm
