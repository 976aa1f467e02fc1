#pragma once
// The program's command line: --help, --version, --paths and --demo; for scripts the orders in
// and out as CSV, the list of backups and a restore; for orders on a PostgreSQL server
// --setup-database [ADDRESS] and --copy-orders-to ADDRESS [--add]; the payment file without a
// window (--payment-file OUT.xml --kind krprev|plnar [--ids 1,2,3] [--again]).
#include <QString>
#include <QStringList>

struct TCommandLine {
    enum TAction {
        Run,
        Help,
        Version,
        Paths,
        ExportCsv,
        ImportCsv,
        Backups,
        Restore,
        PaymentFile,
        ImportParadox,
        SetupDatabase,
        CopyOrders,
        Error
    };
    TAction Action = Run;
    bool Demo = false;           // load the demo orders into empty tables before the window shows
    QString Kind;                // ExportCsv, ImportCsv: the order kind as typed
    QString File;                // ExportCsv, ImportCsv, Restore; ImportParadox: the folder
    bool NoSettings = false;     // ImportParadox: the orders only, not the window settings
    bool KeepDuplicates = false; // ImportCsv: add orders that are already there too
    bool Yes = false;            // Restore: no question
    QString Address;             // SetupDatabase (empty: the setting), CopyOrders: the server
    bool Add = false;            // CopyOrders: add to orders the server has already
    QString ErrorText;           // for Error: what was wrong
    // For PaymentFile: the file to write, the table ("krprev", "plnar"), the orders' IDs (all
    // orders of the table when empty) and whether orders sent before go again.
    QString PaymentFileName;
    QString PaymentKind;
    QList<int> PaymentIds;
    bool PaymentAgain = false;
};

// Reads the arguments after the program's name. Qt's own options (-platform, -style, ...) are left
// to the application object and are not errors.
TCommandLine ParseCommandLine(const QStringList& arguments);

QString HelpText();
QString VersionText();
// The folders the program uses, one per line: "<what>: <folder>".
QString PathsText();

// The administrator's setup of the server's tables, and the copy of the local orders to a
// server: print what was done (errors on stderr) and return the exit code.
int RunSetupDatabase(const QString& address);
int RunCopyOrders(const QString& address, bool add);

// Runs the command line's non-window actions: prints to stdout (stderr for errors) and returns
// the exit code; -1 when the window should start.
int RunCommandLine(const TCommandLine& commandLine);
