#include "libs/bgbank/BankCodes.h"

#include <QFile>
#include <QRegularExpression>

#include "platform/base/RegularFile.h"

static void InitBankCodes() {
    Q_INIT_RESOURCE(BankCodes);
}

namespace bgbank {

namespace {

const QRegularExpression CodePattern(QStringLiteral("^[A-Z]{4}$"));
const QRegularExpression BicPattern(QStringLiteral("^[A-Z]{4}[A-Z]{2}[A-Z0-9]{2}([A-Z0-9]{3})?$"));

} // namespace

TBankCodes TBankCodes::BuiltIn() {
    static const bool registered = (InitBankCodes(), true);
    (void)registered;
    TBankCodes banks;
    banks.AddFile(QStringLiteral(":/bgbank/BankCodes.txt"));
    return banks;
}

TBankCodes TBankCodes::Load(const QString& overridePath) {
    TBankCodes banks = BuiltIn();
    if (!overridePath.isEmpty() && QFile::exists(overridePath))
        banks.AddFile(overridePath);
    return banks;
}

void TBankCodes::AddRows(const QString& text, const QString& source) {
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList parts = line.split(QLatin1Char(';'));
        TBank bank;
        if (parts.size() == 3) {
            bank = {parts[0].trimmed().toUpper(), parts[1].trimmed().toUpper(), parts[2].trimmed()};
        }
        if (parts.size() != 3 || !CodePattern.match(bank.Code).hasMatch() ||
            !BicPattern.match(bank.BIC).hasMatch() || bank.Name.isEmpty()) {
            FFaults << QStringLiteral("%1, ред %2: очаква се „код;BIC;име на банката“, а е „%3“.")
                           .arg(source)
                           .arg(i + 1)
                           .arg(line);
            continue;
        }
        FBanks[bank.Code] = bank;
    }
}

void TBankCodes::AddFile(const QString& path) {
    if (path.startsWith(QLatin1Char(':'))) { // a resource
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            FFaults << QStringLiteral("Файлът %1 не може да бъде прочетен: %2.")
                           .arg(path, file.errorString());
            return;
        }
        AddRows(QString::fromUtf8(file.readAll()), path);
        return;
    }
    // The operator's file: a named pipe or a device of that name is refused, never waited on.
    const TRegularFileRead read = ReadRegularFile(path);
    if (read.Missing) {
        FFaults << QStringLiteral("Файлът %1 не съществува.").arg(path);
        return;
    }
    if (!read.Ok()) {
        FFaults << QStringLiteral("Файлът %1 %2.").arg(path, read.Error);
        return;
    }
    AddRows(QString::fromUtf8(read.Bytes), path);
}

const TBank* TBankCodes::Find(const QString& code) const {
    const auto it = FBanks.find(code.trimmed().toUpper());
    return it == FBanks.end() ? nullptr : &it->second;
}

} // namespace bgbank
