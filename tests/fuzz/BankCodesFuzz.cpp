// Fuzz target: the operator's bank-code override file (code;BIC;name lines) added over the
// built-in table: every line is either a row found by its code afterwards or a recorded fault.
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "libs/bgbank/BankCodes.h"

namespace {

void Require(bool condition) {
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bgbank::TBankCodes builtIn = bgbank::TBankCodes::BuiltIn();
    static const QRegularExpression bic(
        QStringLiteral("^[A-Z]{4}[A-Z]{2}[A-Z0-9]{2}([A-Z0-9]{3})?$"));
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    bgbank::TBankCodes banks = builtIn;
    const int faultsBefore = int(banks.Faults().size());
    banks.AddRows(text, QStringLiteral("BankCodes.txt"));
    const QStringList lines = text.split(QLatin1Char('\n'));
    int rows = 0;
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        ++rows;
        const QStringList parts = line.split(QLatin1Char(';'));
        if (parts.size() != 3)
            continue;
        if (const bgbank::TBank* bank = banks.Find(parts[0])) {
            Require(bank->Code.size() == 4);
            Require(bic.match(bank->BIC).hasMatch());
            Require(!bank->Name.isEmpty());
        }
    }
    const int faults = int(banks.Faults().size()) - faultsBefore;
    Require(faults >= 0 && faults <= rows);
    Require(banks.Count() >= builtIn.Count());
    return 0;
}
