// Plain printed log lines with levels, a sink tests can capture, and a once-per-key form
// so that a frame loop cannot repeat the same line sixty times a second.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace qm {

enum class LogLevel { Trace, Info, Warning, Error };

class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    // Trace and Info go to standard output, Warning and Error to standard error.
    static void write(LogLevel level, std::string_view line);
    static void trace(std::string_view line) { write(LogLevel::Trace, line); }
    static void info(std::string_view line) { write(LogLevel::Info, line); }
    static void warning(std::string_view line) { write(LogLevel::Warning, line); }
    static void error(std::string_view line) { write(LogLevel::Error, line); }

    // Writes the line only the first time `key` is seen in this process.
    static void once(std::string_view key, LogLevel level, std::string_view line);

    // Replaces the default sink (tests capture lines with it); an empty sink restores the default.
    static void set_sink(Sink sink);
    // Forgets every key seen by `once`.
    static void reset_once();
};

} // namespace qm
