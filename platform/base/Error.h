#pragma once
// EError: a failure outside the data layer with a message a person can act on (which file, what
// was wrong). The data layer's failures are EDatabaseError; the silent abort is EAbort.
#include <QString>
#include <stdexcept>

class EError : public std::runtime_error {
public:
    explicit EError(const QString& message)
        : std::runtime_error(message.toStdString()), FMessage(message) {}
    QString Message() const { return FMessage; }

private:
    QString FMessage;
};
