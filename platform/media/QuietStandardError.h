#pragma once

namespace steppe {

// Sends what is written to standard error to nowhere while it lives: the sound libraries under SDL print
// lines of their own while they look for a device that is not there.
class QuietStandardError {
public:
    QuietStandardError();
    ~QuietStandardError();
    QuietStandardError(const QuietStandardError&) = delete;
    QuietStandardError& operator=(const QuietStandardError&) = delete;

private:
    int saved_ = -1;
};

} // namespace steppe
