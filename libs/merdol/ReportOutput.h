#pragma once
// Where an output goes: the check that a file's extension suits the kind of output, and a file
// written under a temporary name beside its place and put there only when it is complete, so
// that a failed or stopped write leaves no half-written file (and an older file stays whole).
#include <QString>

// The refusal of a file whose extension is not the kind's ("pdf", "odt", "xlsx"); kindName is
// the kind in words („справката“). Empty when the extension suits.
QString ExtensionMismatch(const QString& file, const QString& extension, const QString& kindName);

class TOutputFile {
public:
    // Reserves the temporary file beside target (a symbolic link is written through).
    explicit TOutputFile(const QString& target);
    ~TOutputFile();
    TOutputFile(const TOutputFile&) = delete;
    TOutputFile& operator=(const TOutputFile&) = delete;

    // The temporary file to write; empty when the folder takes no file (Error() says why).
    const QString& Path() const { return FTemp; }
    QString Error() const { return FError; }
    // Puts the written file in place of the target; false with Error() when it cannot.
    bool Commit();

private:
    QString FTarget;
    QString FTemp;
    QString FError;
    bool FCommitted = false;
};
