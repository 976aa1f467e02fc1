#pragma once
// The form-state store: remembers per operator how a form was left (its geometry, the state of
// its controls and a free list of settings) and restores it. The geometry lives in an ini file
// of the configuration folder, everything else in two tables of the application folder's
// database: a master row per operator and form, a detail row per master row and kind.
#include <QObject>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>

#include "platform/db/Database.h"

class TForm;

// The kinds of state the store keeps; a kind's ordinal is its kind number.
enum TSaveOption {
    soForm,
    soSplitters,
    soFields,
    soCheckBoxses,
    soRadioGroups,
    soRadioButtons,
    soPageControls,
    soDateTime,
    soComboBox,
    soFindFirstNextAdv,
    soDialogs
};
// Bit n set for the kind of ordinal n.
using TSaveOptions = unsigned;
constexpr TSaveOptions SaveOption(TSaveOption option) {
    return 1u << unsigned(option);
}
constexpr TSaveOptions AllSaveOptions = (1u << 11) - 1;

// The text stored in KindComponent for kind numbers 1 to 10 ("Form" for 0, never written).
QString KindName(int kind);
// The kind name of the free settings text.
inline const char* const OtherKindName = "Other";

// The free settings list: name=value lines, names compared without regard to case.
using TSaveLoadEvent = std::function<void(QStringList& OtherSettings)>;
// The value of the first line named name, empty when there is none.
QString SettingValue(const QStringList& settings, const QString& name);
// Replaces the first line named name, or adds one at the end; an empty value removes the line.
void SetSettingValue(QStringList& settings, const QString& name, const QString& value);

class TStoreForm : public QObject {
    Q_OBJECT
public:
    // The owner should be a form; Load and Save do nothing (false) otherwise.
    explicit TStoreForm(QObject* owner);
    ~TStoreForm() override;

    QString Name() const { return objectName(); }

    // Base name of the two tables: TableNames and TableNames + "Det".
    QString TableNames = QStringLiteral("FormPos1");
    // The geometry file: IniFolder/IniName.ini, or, when IniName holds a '/', IniName itself as
    // the full path (no extension added).
    QString IniName = QStringLiteral("FormPos");
    TSaveOptions SaveOptions = AllSaveOptions;
    // When restoring grid columns, also add a column for every visible field the layout lacks.
    bool AddAllVisibleFields = false;
    TSaveLoadEvent OnSave;
    TSaveLoadEvent OnLoad;

    // The configuration folder (Load sets it each time, Save when empty) and the folder of the
    // tables (set by Load and Save when empty: the application folder, without a trailing '/').
    QString IniFolder;
    QString TableFolder;
    // What Load read and OnSave changes; never cleared by the store.
    QStringList OtherSettings;

    // The owner form's class name, "@" and its Tag ("TMain@0").
    QString FormKey() const;
    // The full path of the geometry file.
    QString IniFileName() const;

    // Restores the owner for the operator. False when the owner is not a form, when a table is
    // missing, or when a step failed or an entry was skipped; true otherwise, also when nothing
    // was stored for this operator and form. A kind that cannot be read or applied, and a damaged
    // entry of a kind, are skipped alone: the other entries and kinds and OnLoad still run. Never
    // throws; each failure and skip writes one line naming the step and the fault to standard
    // error.
    bool Load(int Operator);
    // Records the owner for the operator, creating the tables when missing. False when the owner
    // is not a form, the tables cannot be created, or a step failed (rows written before stay
    // written). Never throws; failures are written to standard error as for Load. What the last
    // Load could not restore is not overwritten unless it changed since: a kind (or the settings
    // list) that could not be read is not written while it still is as Load left it, and the
    // stored entries of skipped components are written again as they were.
    bool Save(int Operator);

    // The steps of Load and Save; they throw EDatabaseError (or std::exception) on failure,
    // except CreateTables, which reports per table and returns false.
    bool CreateTables();
    bool TableExists(const QString& tableName);
    int FindFormRow(int Operator);
    int AddFormRow(int Operator);
    std::optional<QString> ReadKind(int IDFormPos, const QString& kind);
    void WriteKind(int IDFormPos, const QString& kind, const QString& text);
    // The geometry: Width and Height of the client area, Left and Top of its top-left corner
    // (not of the frame, so that a window restored while it is shown stays where it was left),
    // State 1 for maximised. A stored 0 counts as absent.
    void SaveFormToIni(int Operator);
    void LoadFormFromIni(int Operator);
    void ImportLegacyTable();

private:
    TForm* OwnerForm() const;
    QString DetailTable() const { return TableNames + QStringLiteral("Det"); }
    void SetFolders(bool iniEveryTime);
    bool LoadSteps(int Operator);
    void SaveSteps(int Operator);
    // One line on standard error: store, operation, step and error.
    void ReportFailure(const char* operation, const QString& error) const;

    // How the last Load left each kind (index: kind number; 0 unused) and the settings list.
    enum TKeptState { ksWritable, ksSkipped, ksUnread };
    struct TKept {
        TKeptState State = ksWritable;
        QString Stored;      // ksSkipped: the stored text
        QStringList Skipped; // ksSkipped: the components whose entries were skipped
        QString Baseline;    // ksSkipped, ksUnread: the kind's text right after Load
    };
    void MarkUnread();
    void TakeBaselines();
    // The text Save writes for a kind, nothing when the stored row is to stay as it is.
    std::optional<QString> TextToWrite(int kind, const QString& current) const;

    TDatabase FDatabase;
    QString FStep; // the step running, for the failure line
    std::array<TKept, 11> FKept;
    TKeptState FOtherState = ksWritable;
    QStringList FOtherBaseline;
};
