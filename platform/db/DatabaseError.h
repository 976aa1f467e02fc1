#pragma once
#include <QString>
#include <stdexcept>

// A failure of the data-access layer, with a message a person can act on: which table, which
// field, what was wrong.
class EDatabaseError : public std::runtime_error {
public:
    explicit EDatabaseError(const QString& message);
    QString Message() const { return FMessage; }

private:
    QString FMessage;
};
