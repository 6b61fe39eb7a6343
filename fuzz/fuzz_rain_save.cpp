// Fuzzes the chapter save's strict check and fill: whatever passes the check must fill a
// model whose own save passes the check again and reads back to the same state; any bytes
// given to the event log and the flags must leave a saveable model.
#include "models/chapter/rain_state.h"

#include "engine/core/log.h"
#include "engine/io/json.h"
#include "engine/io/safe_file.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

namespace {

void require(bool holds, const char* what)
{
    if (!holds) {
        std::fprintf(stderr, "fuzz_rain_save: %s\n", what);
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Nothing here may touch a real data folder, and a save never reaches the disk.
    static std::string folder = (std::filesystem::temp_directory_path() / "qm-fuzz-XXXXXX").string();
    if (char* made = mkdtemp(folder.data())) {
        setenv("XDG_DATA_HOME", made, 1);
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(folder, ignored);
        });
    }
    qm::SafeFile::set_cut_hook([](qm::SafeFile::Step) { return false; });
    qm::Log::set_sink([](qm::LogLevel, std::string_view) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using qm::Json;
    using qm::RainState;
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    if (auto parsed = qm::json::parse(text)) {
        RainState model;
        const Json before = model.data();
        const bool accepted = RainState::valid(*parsed);
        require(model.load_data(*parsed) == accepted, "load_data disagrees with valid");
        if (!accepted) {
            require(model.data() == before, "a refused save changed the model");
            return 0;
        }
        const Json saved = model.data();
        require(RainState::valid(saved), "a filled model would not pass its own check");
        auto reread = qm::json::parse(qm::json::dump(saved));
        require(reread && RainState::valid(*reread), "the written text would not pass the check");
        RainState again;
        require(again.load_data(*reread), "the written text would not load");
        require(again.data() == saved, "a save did not read back to the same state");
        (void)model.objective();
        return 0;
    }

    // Not JSON: feed the bytes to the model's text entry points.
    RainState model;
    const std::size_t half = size / 2;
    model.remember_event(std::string(text.substr(0, half)), std::string(text.substr(half)), "hint");
    model.remember_event(std::string(text.substr(half)), std::string(text), "action");
    model.mark(std::string(text.substr(0, half)), std::string(text.substr(half)));
    model.set_tutorial(std::string(text.substr(half)), static_cast<int>(size) - 50);
    require(RainState::valid(model.data()), "text from outside left the model unsaveable");
    return 0;
}
