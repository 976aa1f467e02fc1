#pragma once
// Sets or clears one environment variable for the life of the object, then puts back what was
// there before.
#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace zorel::test {

class TEnvGuard {
public:
    // value nullptr clears the variable.
    TEnvGuard(const char* name, const QByteArray* value)
        : FName(name), FOld(qgetenv(name)), FHad(qEnvironmentVariableIsSet(name)) {
        if (value)
            qputenv(name, *value);
        else
            qunsetenv(name);
    }
    TEnvGuard(const char* name, const QString& value) : TEnvGuard(name, nullptr) {
        qputenv(name, value.toUtf8());
    }
    ~TEnvGuard() {
        if (FHad)
            qputenv(FName, FOld);
        else
            qunsetenv(FName);
    }
    TEnvGuard(const TEnvGuard&) = delete;
    TEnvGuard& operator=(const TEnvGuard&) = delete;

private:
    const char* FName;
    QByteArray FOld;
    bool FHad;
};

} // namespace zorel::test
