// Director: the door figure's response director. Its rules work on the chapter model alone:
// `prepare` applies the visitor's action to the figure's trust and pressure and returns
// the decision context, `legal_choices` names the responses the figure may make,
// `fallback` chooses one by fixed weights, `request_body` and `validate_answer` are the
// decision service's wire format, and `apply` stores the response and tells it. `choose`
// is the one part on the network: it asks the service that QMR_DECISION_URL names and
// accepts its answer only after every check, else (and without an endpoint, at once) it
// answers offline. The token in QMR_DECISION_TOKEN is never logged, saved or shown, and
// neither are the endpoint's user and query parts.
#pragma once

#include "engine/core/signal.h"
#include "engine/core/task.h"
#include "engine/io/http_request.h"
#include "engine/io/json.h"

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qm {

class Http;
class RainState;

class Director {
public:
    // One chosen response: who chose it and how sure it was.
    struct Decision {
        std::string choice;
        double confidence = 1.0;
        std::vector<std::pair<std::string, double>> probabilities; // response → probability, as given
        std::string provider;                                      // "offline" or "ruk"

        // {"choice", "confidence", "probabilities", "provider"}, the controller's `last_decision`.
        Json data() const;
    };

    // Each response with the description the decision service reads, in the order the
    // offline choice takes them (the first wins a tie).
    static const std::array<std::pair<const char*, const char*>, 4> INTENTIONS;

    static constexpr const char* SCENE = "A recollection at a rainy record shop doorway";
    static constexpr const char* ROLE = "A patient shopkeeper holding a heavy door for a child. Convey the "
                                        "relationship through movement, not exposition.";
    static constexpr const char* MODEL = "ruk-latest";
    static constexpr const char* INSTRUCTIONS =
        "Choose the next believable physical response. Avoid inviting a pressured approach. Only yield when the "
        "visitor offers to carry the door. All choices are reversible.";

    // ---- the decision service ----
    static constexpr const char* URL_VARIABLE = "QMR_DECISION_URL";
    static constexpr const char* TOKEN_VARIABLE = "QMR_DECISION_TOKEN";
    static constexpr long TIMEOUT_MS = 1800;               // the whole request, connection included
    static constexpr std::size_t ANSWER_MAX_BYTES = 32768; // a longer answer fails
    static constexpr double MIN_CONFIDENCE = 0.65;
    // How far the probabilities' sum may stray from 1: 0.02, with room for the rounding of
    // sums such as 0.49 + 0.49, which doubles make 0.020000000000000018 away.
    static constexpr double SUM_TOLERANCE = 0.02 + 1e-9;
    static constexpr const char* LOG_PREFIX = "door director: ";

    // ---- the rules (the model alone) ----

    // Applies "wait", "back", "support" or "step" to the model (trust and pressure within
    // 0..8, turns at most 9999, the last 20 actions) and returns the decision context, the
    // eight keys in their order. Only a step through the door saves here (marking
    // "memory_exchange"); `apply` saves the rest. Any other action: an empty object, and
    // nothing changes.
    static Json prepare(RainState& model, const std::string& action);
    // The legal responses of a context, each with its description, in INTENTIONS order.
    static Json legal_choices(const Json& state);
    // The offline choice: fixed weights over the legal responses, the first strict maximum,
    // confidence 1. The same context always gives the same decision.
    static Decision fallback(const Json& state);
    // The question for the decision service; "state" is the context as JSON text.
    static Json request_body(const Json& state);
    // The service's parsed answer if it passes every check (provider "ruk"), else the
    // offline choice. The answer is read from answers.door_response.
    static Decision validate_answer(const Json& data, const Json& state);
    // The check an answer breaks, first in order; empty when it passes.
    static std::string_view rejection(const Json& data, const Json& state);
    // Stores the response in the model and returns the feedback line; does not save.
    static std::string record(RainState& model, const Decision& decision, const std::string& action);
    // `record`, then the model saves.
    static std::string apply(RainState& model, const Decision& decision, const std::string& action);

    // ---- the network ----

    // What `co_await director.choose(...)` gives: the decision, at once (no suspension)
    // when no request runs, else when the request has ended. It owns the request: when the
    // waiting task is cancelled with its owner, the request is cancelled with it.
    class Answer {
    public:
        bool await_ready() const noexcept { return !request_; }
        void await_suspend(Task::Handle task);
        Decision await_resume();

    private:
        friend class Director;
        // The decision the ended request gives; one log line for any failure.
        Decision conclude();

        Json state_;
        std::string endpoint_; // as the log may show it
        std::optional<Decision> ready_;
        std::unique_ptr<HttpRequest> request_;
        std::optional<SignalAwaiter<>> waiting_;
    };

    // Reads QMR_DECISION_URL and QMR_DECISION_TOKEN now. No endpoint: the offline choice at
    // once, no request. Else one POST through `http` (null: none runs, so offline).
    Answer choose(Http* http, const Json& state) const;

    // The endpoint as a log line may show it: scheme, host, port and path, without the
    // user part, the query or the fragment, and without control characters.
    static std::string endpoint_for_log(std::string_view url);
};

} // namespace qm
