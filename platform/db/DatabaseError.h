#pragma once
#include <QString>
#include <stdexcept>

// A failure of the data-access layer, with a message a person can act on: which table, which
// field, what was wrong.
class EDatabaseError : public std::runtime_error {
public:
    explicit EDatabaseError(const QString& message, bool busy = false);
    QString Message() const { return FMessage; }
    // Another program holds the file's lock: the same step may succeed once it lets go.
    bool Busy() const { return FBusy; }

private:
    QString FMessage;
    bool FBusy = false;
};
