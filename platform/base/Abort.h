#pragma once
// The silent abort: ends a command or a handled key without a message.
#include <exception>

// Swallowed by the application's error handler; never shown to the operator.
class EAbort : public std::exception {
public:
    const char* what() const noexcept override;
};

// Throws EAbort.
[[noreturn]] void Abort();
