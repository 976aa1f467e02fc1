#pragma once
#include <QString>
#include <QVariant>
#include <stdexcept>
#include <utility>
#include <vector>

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

// The connection to the database server is gone: the statement was not done. The layer connects
// again on the next use once the server answers.
class EDatabaseConnectionLost : public EDatabaseError {
public:
    using EDatabaseError::EDatabaseError;
};

// A save or delete refused because another connection changed or deleted the record since it was
// read. Changed holds the stored values by column name (empty when the record was deleted);
// ChangedAt when the other change was made, as well as the layer can tell.
class EDatabaseConflict : public EDatabaseError {
public:
    EDatabaseConflict(const QString& message, const QString& changedAt, bool deleted)
        : EDatabaseError(message), ChangedAt(changedAt), Deleted(deleted) {}
    QString ChangedAt;
    bool Deleted = false;
    std::vector<std::pair<QString, QVariant>> Stored;
};
