// LaunchOptions: the start-up decisions made from the command line and the build.
#include "services/launch_options.h"

#include "engine/io/json.h"

#include <algorithm>
#include <charconv>

namespace qm {
namespace {

// The longest part of an argument that an error line repeats, in code points.
constexpr std::size_t ECHO_MAX = 64;

// An argument as an error line shows it: on one line (control characters as '?'), valid
// UTF-8, and cut to ECHO_MAX code points with the full length named after the cut.
std::string echo(const std::string& arg)
{
    // Sanitising comes first so that the loop, the count and the cut below all work on valid
    // UTF-8.
    std::string text = json::utf8_sanitize(arg);
    // Going byte by byte cannot damage a multi-byte character, whose bytes are all 0x80 or above.
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            c = '?';
    const std::size_t length = json::utf8_length(text);
    if (length <= ECHO_MAX)
        return text;
    // The suffix is added after the cut: a 100-character argument shows its first 64, then "… (100
    // characters)".
    return json::utf8_truncate(text, ECHO_MAX) + "… (" + std::to_string(length) + " characters)";
}

} // namespace

const std::vector<std::string>& LaunchOptions::WALKTHROUGH_OPTIONS()
{
    // Built on the first call; later calls return the same list by reference.
    static const std::vector<std::string> options = {
        "--campaign-qa",  "--ui-qa",    "--feedback-qa", "--display-qa",      "--fullscreen-qa", "--slots-qa",
        "--sharpness-qa", "--story-qa", "--rain-qa",     "--playtest-fix-qa", "--climax-qa",     "--overload-qa",
    };
    return options;
}

std::optional<std::pair<int, int>> LaunchOptions::parse_size(const std::string& text)
{
    auto x = text.find('x');
    // Refuses text without an 'x' and text with nothing on one side of it, such as "x720" or
    // "960x". Only the first 'x' splits, so "960x540x2" leaves "540x2", which whole refuses.
    if (x == std::string::npos || x == 0 || x + 1 >= text.size())
        return std::nullopt;
    auto whole = [](std::string_view s) -> std::optional<int> {
        // At most six digits means at most 999999, which fits an int, so the from_chars result
        // needs no check. Signs and spaces fail the digit test.
        if (s.empty() || s.size() > 6 || !std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return std::nullopt;
        int v = 0;
        std::from_chars(s.data(), s.data() + s.size(), v);
        return v;
    };
    auto w = whole(std::string_view(text).substr(0, x));
    auto h = whole(std::string_view(text).substr(x + 1));
    // Both limits are inclusive. The emptiness tests must stay in front of the dereferences.
    if (!w || !h || *w < 960 || *w > 7680 || *h < 540 || *h > 4320)
        return std::nullopt;
    return std::pair<int, int>{*w, *h};
}

LaunchOptions LaunchOptions::parse(const std::vector<std::string>& args, bool preview_build,
                                   std::vector<std::string>* errors)
{
    LaunchOptions o;
    o.args = args;
    o.preview_build = preview_build;
    const auto& walks = WALKTHROUGH_OPTIONS();
    // Whole arguments are compared, so "--ui-qa=1" does not turn the profile on.
    o.test_mode = std::any_of(args.begin(), args.end(), [&](const std::string& a) {
        return std::find(walks.begin(), walks.end(), a) != walks.end();
    });

    o.window_title = title(preview_build);
    if (preview_build) {
        o.campaign_save = "rebuild_preview_campaign.json";
        o.preferences_file = "rebuild_preview_preferences.cfg";
    }
    // Runs after the preview block so that the walkthrough's file names win when both apply; the
    // window title still follows the build.
    if (o.test_mode) {
        o.campaign_save = "qa_campaign.json";
        o.preferences_file = "qa_preferences.cfg";
    }

    const std::string capture = "--capture=";
    const std::string fullscreen = "--qa-fullscreen=";
    for (const auto& a : args) {
        // rfind from position 0 is a prefix test. The last "--capture=" wins, and one with nothing
        // after the sign empties the folder again.
        if (a.rfind(capture, 0) == 0) {
            o.capture_folder = a.substr(capture.size());
        } else if (a.rfind(fullscreen, 0) == 0) {
            auto size = parse_size(a.substr(fullscreen.size()));
            // Without an errors list a malformed size is dropped silently; parsing goes on either
            // way.
            if (size)
                o.qa_fullscreen.push_back(*size);
            else if (errors)
                errors->push_back("ignoring " + echo(a) + ": expected WIDTHxHEIGHT, 960x540 to 7680x4320");
        }
    }
    return o;
}

std::string LaunchOptions::title(bool preview_build)
{
    std::string text = std::string(TITLE_PREFIX) + VERSION;
    if (preview_build)
        text += PREVIEW_SUFFIX;
    return text;
}

bool LaunchOptions::has(const std::string& option) const
{
    // Matches a whole argument: "--capture" is not found when "--capture=out" was given.
    return std::find(args.begin(), args.end(), option) != args.end();
}

} // namespace qm
