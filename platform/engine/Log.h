#pragma once

#include <string>
#include <string_view>

namespace steppe {

class Trace;

// The engine log: info, debug and error lines, each also a `log` line of the trace; errors echo to stderr.
class Log {
public:
    explicit Log(Trace& trace) : trace_(trace) {}
    void info(std::string_view text);
    // For the designer reading a trace: never echoed, never counted as an error.
    void debug(std::string_view text);
    void error(std::string_view text);
    void setEchoInfo(bool echo) { echoInfo_ = echo; }
    int errorCount() const { return errors_; }

private:
    Trace& trace_;
    bool echoInfo_ = false;
    int errors_ = 0;
};

// A name from a file or the command line as a message shows it: in quotes, cut after kMaxShownName
// characters with "…", so a huge name never floods the log.
constexpr size_t kMaxShownName = 200;
std::string quotedName(std::string_view name);
// The same cut, without the quotes.
std::string shownName(std::string_view name);

} // namespace steppe
