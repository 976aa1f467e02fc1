#pragma once
// The banks of Bulgaria by the bank code of their IBANs: BIC and name. The table that ships with
// the program (BankCodes.txt, built in) can be extended and overridden by a file of the same
// format: UTF-8 lines "code;BIC;name", '#' comments and blank lines skipped.
#include <QString>
#include <QStringList>
#include <map>

namespace bgbank {

struct TBank {
    QString Code; // 4 Latin capitals, as in the IBAN
    QString BIC;  // 8 or 11 Latin capitals or digits
    QString Name;
};

class TBankCodes {
public:
    // The table that ships with the program.
    static TBankCodes BuiltIn();
    // The built-in table, then the rows of the file at `overridePath` when it exists.
    static TBankCodes Load(const QString& overridePath);

    // Adds the rows of a text in the table's format; a row replaces one of the same code. A line
    // that is not such a row is skipped and recorded in Faults(), named by `source` and its
    // line number.
    void AddRows(const QString& text, const QString& source);
    // Reads a file the same way; a file that cannot be read is recorded in Faults(), and so is
    // one that is not a regular file (a named pipe, a device, a folder), refused before reading.
    void AddFile(const QString& path);

    // The bank of a code (case ignored); nullptr when the code is unknown.
    const TBank* Find(const QString& code) const;
    int Count() const { return int(FBanks.size()); }
    // What was skipped while reading, one Bulgarian sentence a fault.
    const QStringList& Faults() const { return FFaults; }

private:
    std::map<QString, TBank> FBanks;
    QStringList FFaults;
};

} // namespace bgbank
