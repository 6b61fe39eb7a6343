// Log: standard streams by default, a replaceable sink for tests.
#include "engine/core/log.h"

#include <cstdio>
#include <set>

namespace qm {
namespace {

// Lines go to the installed sink if there is one, otherwise to a standard stream. The sink and the
// seen keys are function-local statics, built on first use, so logging works even during static
// initialization.
Log::Sink& sink_slot()
{
    static Log::Sink sink;
    return sink;
}

std::set<std::string, std::less<>>& seen_keys()
{
    static std::set<std::string, std::less<>> keys;
    return keys;
}

} // namespace

void Log::write(LogLevel level, std::string_view line)
{
    if (auto& sink = sink_slot()) {
        sink(level, line);
        return;
    }
    std::FILE* stream = (level == LogLevel::Warning || level == LogLevel::Error) ? stderr : stdout;
    std::fwrite(line.data(), 1, line.size(), stream);
    std::fputc('\n', stream);
    std::fflush(stream);
}

void Log::once(std::string_view key, LogLevel level, std::string_view line)
{
    auto& keys = seen_keys();
    // The key alone decides: a second call with the same key but another text or level prints
    // nothing.
    if (keys.find(key) != keys.end())
        return;
    keys.emplace(key);
    write(level, line);
}

void Log::set_sink(Sink sink) { sink_slot() = std::move(sink); }

void Log::reset_once() { seen_keys().clear(); }

} // namespace qm
