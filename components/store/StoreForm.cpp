#include "components/store/StoreForm.h"

#include <QFileInfo>
#include <QRect>
#include <cstdio>
#include <exception>

#include "components/store/StoreFormKinds.h"
#include "platform/base/IniFile.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/os/AppFolder.h"
#include "platform/ui/Form.h"

QString KindName(int kind) {
    static const char* const names[] = {
        "Form",         "Splitters", "Fields",   "CheckBoxses",      "RadioGroups", "RadioButtons",
        "PageControls", "DateTime",  "ComboBox", "FindFirstNextAdv", "Dialogs"};
    return kind >= 0 && kind <= soDialogs ? QString::fromLatin1(names[kind]) : QString();
}

namespace {

int SettingLine(const QStringList& settings, const QString& name) {
    for (int i = 0; i < settings.size(); ++i) {
        const qsizetype eq = settings[i].indexOf('=');
        if (eq >= 0 && settings[i].left(eq).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// The lines of a text split at each line break; a final line break ends the last line.
QStringList TextLines(const QString& text) {
    QStringList lines;
    QString line;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == '\r' || c == '\n') {
            lines << line;
            line.clear();
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            line += c;
        }
    }
    if (!line.isEmpty())
        lines << line;
    return lines;
}

// The store's database stays closed between its operations.
struct TCloseGuard {
    TDatabase& Database;
    ~TCloseGuard() { Database.Close(); }
};

} // namespace

QString SettingValue(const QStringList& settings, const QString& name) {
    const int line = SettingLine(settings, name);
    return line < 0 ? QString() : settings[line].mid(settings[line].indexOf('=') + 1);
}

void SetSettingValue(QStringList& settings, const QString& name, const QString& value) {
    const int line = SettingLine(settings, name);
    if (value.isEmpty()) {
        if (line >= 0)
            settings.removeAt(line);
    } else if (line >= 0) {
        settings[line] = name + '=' + value;
    } else {
        settings << name + '=' + value;
    }
}

TStoreForm::TStoreForm(QObject* owner) : QObject(owner) {}

TStoreForm::~TStoreForm() = default;

TForm* TStoreForm::OwnerForm() const {
    return qobject_cast<TForm*>(parent());
}

QString TStoreForm::FormKey() const {
    const TForm* form = OwnerForm();
    return form ? form->ClassName() + '@' + QString::number(form->Tag()) : QString();
}

QString TStoreForm::IniFileName() const {
    if (IniName.contains('/'))
        return IniName;
    return IniFolder + '/' + IniName + QStringLiteral(".ini");
}

void TStoreForm::ReportFailure(const char* operation, const QString& error) const {
    const QString line = QStringLiteral("%1 %2: %3: %4")
                             .arg(Name().isEmpty() ? QStringLiteral("TStoreForm") : Name(),
                                  QString::fromLatin1(operation), FStep, error);
    std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
    std::fflush(stderr);
}

void TStoreForm::SetFolders(bool iniEveryTime) {
    if (iniEveryTime || IniFolder.isEmpty())
        IniFolder = ConfigFolder();
    if (TableFolder.isEmpty()) {
        TableFolder = ApplicationFolder();
        while (TableFolder.size() > 1 && TableFolder.endsWith('/'))
            TableFolder.chop(1);
    }
    if (FDatabase.Path() != TableFolder)
        FDatabase.SetPath(TableFolder);
}

// ---- the steps ------------------------------------------------------------------------------

bool TStoreForm::TableExists(const QString& tableName) {
    // A folder without the database file has no tables; looking must not make the file.
    if (!QFileInfo::exists(TableFolder + '/' + QString::fromLatin1(TDatabase::FileName)))
        return false;
    return FDatabase.TableExists(tableName);
}

bool TStoreForm::CreateTables() {
    const struct {
        QString Table;
        const char* Columns;
        const char* Key;
    } tables[] = {
        {TableNames, "IDFormPos Autoinc, Operator int, FormName char(50),",
         "primary key (IDFormPos) )"},
        {DetailTable(), "IDFormPos Int, KindComponent varchar(30), Info blob(100,1),",
         "primary key (IDFormPos, KindComponent) )"},
    };
    bool result = true;
    for (const auto& table : tables) {
        FStep = QStringLiteral("CreateTables ") + table.Table;
        try {
            if (TableExists(table.Table))
                continue;
            TQuery create;
            create.Database = &FDatabase;
            create.SQL =
                QStringList{QStringLiteral("create table \"") + TableFolder + '/' + table.Table +
                                QStringLiteral(".db\" ( "),
                            QString::fromLatin1(table.Columns), QString::fromLatin1(table.Key)};
            create.ExecSQL();
        } catch (const std::exception& e) {
            ReportFailure("CreateTables", QString::fromUtf8(e.what()));
            result = false;
        }
    }
    return result;
}

int TStoreForm::FindFormRow(int Operator) {
    TQuery query;
    query.Database = &FDatabase;
    query.SQL = QStringList{QStringLiteral("select IDFormPos from ") + TableNames +
                            QStringLiteral(" where Operator = :Operator and FormName = :FormName")};
    query.ParamByName(QStringLiteral("Operator")).SetAsInteger(Operator);
    query.ParamByName(QStringLiteral("FormName")).SetAsString(FormKey());
    query.Open();
    return query.IsEmpty() ? 0 : int(query.FieldByName(QStringLiteral("IDFormPos"))->AsInteger());
}

int TStoreForm::AddFormRow(int Operator) {
    TTable master;
    master.Database = &FDatabase;
    master.TableName = TableNames + QStringLiteral(".db");
    master.Open();
    master.Append();
    master.FieldByName(QStringLiteral("Operator"))->SetAsInteger(Operator);
    master.FieldByName(QStringLiteral("FormName"))->SetAsString(FormKey());
    master.Post();
    return int(master.FieldByName(QStringLiteral("IDFormPos"))->AsInteger());
}

std::optional<QString> TStoreForm::ReadKind(int IDFormPos, const QString& kind) {
    TQuery query;
    query.Database = &FDatabase;
    query.SQL = QStringList{QStringLiteral("select Info from ") + DetailTable() +
                            QStringLiteral(" where IDFormPos = :ID and KindComponent = :Kind")};
    query.ParamByName(QStringLiteral("ID")).SetAsInteger(IDFormPos);
    query.ParamByName(QStringLiteral("Kind")).SetAsString(kind);
    query.Open();
    if (query.IsEmpty())
        return std::nullopt;
    return query.FieldByName(QStringLiteral("Info"))->AsString();
}

void TStoreForm::WriteKind(int IDFormPos, const QString& kind, const QString& text) {
    TQuery query;
    query.Database = &FDatabase;
    query.RequestLive = true;
    query.SQL = QStringList{QStringLiteral("select * from ") + DetailTable() +
                            QStringLiteral(" where (IDFormPos = :ID) and (KindComponent = :Kind)")};
    query.ParamByName(QStringLiteral("ID")).SetAsInteger(IDFormPos);
    query.ParamByName(QStringLiteral("Kind")).SetAsString(kind);
    query.Open();
    if (!query.IsEmpty()) {
        query.Edit();
    } else {
        query.Append();
        query.FieldByName(QStringLiteral("IDFormPos"))->SetAsInteger(IDFormPos);
        query.FieldByName(QStringLiteral("KindComponent"))->SetAsString(kind);
    }
    query.FieldByName(QStringLiteral("Info"))->SetValue(text);
    query.Post();
    query.Close();
}

void TStoreForm::LoadFormFromIni(int Operator) {
    TForm& form = *OwnerForm();
    const TIniFile ini(IniFileName());
    const QString section = QString::number(Operator);
    const QString key = FormKey();
    if (form.Position() == poScreenCenter)
        form.SetPosition(poDesigned);
    // The window's place is its client area's, read and set as one rectangle: a position that
    // includes the frame would be taken as the client's while the window is being shown, before
    // the window manager has framed it, and the window would creep by its title bar each start.
    QRect bounds = form.geometry();
    bool changed = false;
    const std::pair<const char*, void (QRect::*)(int)> sides[] = {{"Width", &QRect::setWidth},
                                                                  {"Height", &QRect::setHeight},
                                                                  {"Left", &QRect::moveLeft},
                                                                  {"Top", &QRect::moveTop}};
    for (const auto& [suffix, apply] : sides)
        if (const int value = ini.ReadInteger(section, key + QString::fromLatin1(suffix), 0)) {
            (bounds.*apply)(value);
            changed = true;
        }
    if (changed)
        form.setGeometry(bounds);
    if (ini.ReadInteger(section, key + QStringLiteral("State"), 0) == 1)
        form.SetWindowState(wsMaximized);
    else if (form.WindowState() != wsNormal)
        form.SetWindowState(wsNormal);
    // A place of a screen that is gone, or a size of another scale, comes back on a screen.
    form.FitOnScreen();
}

void TStoreForm::SaveFormToIni(int Operator) {
    const TForm& form = *OwnerForm();
    TIniFile ini(IniFileName());
    const QString section = QString::number(Operator);
    const QString key = FormKey();
    if (form.WindowState() == wsMaximized) {
        ini.WriteInteger(section, key + QStringLiteral("State"), 1);
        return;
    }
    ini.WriteInteger(section, key + QStringLiteral("State"), 0);
    ini.WriteInteger(section, key + QStringLiteral("Width"), form.Width());
    ini.WriteInteger(section, key + QStringLiteral("Height"), form.Height());
    ini.WriteInteger(section, key + QStringLiteral("Left"), form.geometry().x());
    ini.WriteInteger(section, key + QStringLiteral("Top"), form.geometry().y());
    ini.DeleteKey(section, key);
}

void TStoreForm::ImportLegacyTable() {
    TTable legacy, master, detail;
    for (auto [table, name] : {std::pair{&legacy, QStringLiteral("FormPos.db")},
                               {&master, TableNames + QStringLiteral(".db")},
                               {&detail, DetailTable() + QStringLiteral(".db")}}) {
        table->Database = &FDatabase;
        table->TableName = name;
        table->Open();
    }
    const std::pair<const char*, const char*> kinds[] = {
        {"Splitters", "Splitters"},       {"FieldPos", "Fields"},
        {"CheckBoxses", "CheckBoxses"},   {"RadioGroups", "RadioGroups"},
        {"RadioButtons", "RadioButtons"}, {"PageControls", "PageControls"}};
    for (legacy.First(); !legacy.Eof(); legacy.Next()) {
        const QString name = legacy.FieldByName(QStringLiteral("FormName"))->AsString();
        master.Append();
        master.FieldByName(QStringLiteral("Operator"))
            ->SetValue(legacy.FieldByName(QStringLiteral("Operator"))->Value());
        master.FieldByName(QStringLiteral("FormName"))
            ->SetAsString(name.left(name.size() - 1) + '@' + name.right(1));
        master.Post();
        const qint64 id = master.FieldByName(QStringLiteral("IDFormPos"))->AsInteger();
        for (const auto& [column, kind] : kinds) {
            const TField* text = legacy.FieldByName(QString::fromLatin1(column));
            if (text->IsNull())
                continue;
            detail.Append();
            detail.FieldByName(QStringLiteral("IDFormPos"))->SetAsInteger(id);
            detail.FieldByName(QStringLiteral("KindComponent"))
                ->SetAsString(QString::fromLatin1(kind));
            detail.FieldByName(QStringLiteral("Info"))->SetValue(text->AsString());
            detail.Post();
        }
    }
}

// ---- Load and Save ---------------------------------------------------------------------------

bool TStoreForm::Load(int Operator) {
    FStep = QStringLiteral("owner");
    if (!OwnerForm()) {
        ReportFailure("Load", QStringLiteral("the owner is not a form"));
        return false;
    }
    TCloseGuard closing{FDatabase};
    // Until a kind is read, it counts as unread: a Load that fails early leaves every stored row
    // for Save to keep.
    MarkUnread();
    bool result = false;
    try {
        result = LoadSteps(Operator);
    } catch (const std::exception& e) {
        ReportFailure("Load", QString::fromUtf8(e.what()));
    } catch (...) {
        // Any other type, such as an OnLoad handler's own: no failure of the store reaches the
        // operator.
        ReportFailure("Load", QStringLiteral("unknown error"));
    }
    TakeBaselines();
    return result;
}

void TStoreForm::MarkUnread() {
    for (TKept& kept : FKept)
        kept = TKept{ksUnread, {}, {}, {}};
    FOtherState = OnSave || OnLoad ? ksUnread : ksWritable;
    FOtherBaseline.clear();
}

void TStoreForm::TakeBaselines() {
    const TKindTexts texts = CollectKinds(*OwnerForm());
    for (int kind = soSplitters; kind <= soDialogs; ++kind)
        FKept[std::size_t(kind)].Baseline = texts[std::size_t(kind)];
    if (FOtherState == ksUnread && OnSave) {
        FOtherBaseline = OtherSettings;
        OnSave(FOtherBaseline);
    }
}

bool TStoreForm::LoadSteps(int Operator) {
    TForm& form = *OwnerForm();
    bool result = true;
    FStep = QStringLiteral("folders");
    SetFolders(true);
    FStep = QStringLiteral("import check");
    const QString master = TableNames, detail = DetailTable();
    if (TableExists(QStringLiteral("FormPos")) && !(TableExists(master) && TableExists(detail))) {
        if (CreateTables()) {
            FStep = QStringLiteral("ImportLegacyTable");
            ImportLegacyTable();
        } else {
            result = false;
        }
    }
    if (SaveOptions & SaveOption(soForm)) {
        FStep = QStringLiteral("LoadFormFromIni");
        LoadFormFromIni(Operator);
    }
    FStep = QStringLiteral("tables");
    if (!TableExists(master) || !TableExists(detail)) {
        for (TKept& kept : FKept)
            kept.State = ksWritable; // nothing stored to keep
        FOtherState = ksWritable;
        return false;
    }
    FStep = QStringLiteral("FindFormRow");
    const int id = FindFormRow(Operator);
    if (id == 0) {
        for (TKept& kept : FKept)
            kept.State = ksWritable;
        FOtherState = ksWritable;
        return result;
    }
    // Each kind on its own: one that cannot be read or applied leaves the others.
    for (int kind = soSplitters; kind <= soDialogs; ++kind) {
        TKept& kept = FKept[std::size_t(kind)];
        if (!(SaveOptions & SaveOption(TSaveOption(kind)))) {
            kept.State = ksWritable;
            continue;
        }
        try {
            FStep = QStringLiteral("ReadKind ") + KindName(kind);
            const std::optional<QString> text = ReadKind(id, KindName(kind));
            kept.State = ksWritable;
            if (!text)
                continue;
            FStep = QStringLiteral("Restore") + KindName(kind);
            TRestoreSkips skips;
            RestoreKind(form, kind, *text, AddAllVisibleFields, &skips);
            if (!skips.IsEmpty()) {
                kept = TKept{ksSkipped, *text, skips.Components, {}};
                for (const QString& note : skips.Notes)
                    ReportFailure("Load", QStringLiteral("skipped: ") + note);
                result = false;
            }
        } catch (const std::exception& e) {
            kept.State = ksUnread;
            ReportFailure("Load", QString::fromUtf8(e.what()));
            result = false;
        }
    }
    if (OnLoad) {
        try {
            FStep = QStringLiteral("ReadKind Other");
            if (const std::optional<QString> other =
                    ReadKind(id, QString::fromLatin1(OtherKindName)))
                OtherSettings = TextLines(*other);
            FOtherState = ksWritable;
        } catch (const std::exception& e) {
            ReportFailure("Load", QString::fromUtf8(e.what()));
            result = false;
        }
        FStep = QStringLiteral("OnLoad");
        OnLoad(OtherSettings);
    } else {
        FOtherState = ksWritable;
    }
    return result;
}

std::optional<QString> TStoreForm::TextToWrite(int kind, const QString& current) const {
    const TKept& kept = FKept[std::size_t(kind)];
    switch (kept.State) {
    case ksUnread:
        if (current == kept.Baseline)
            return std::nullopt;
        return current;
    case ksSkipped:
        return KeepSkippedEntries(kind, current, kept.Baseline, kept.Stored, kept.Skipped);
    case ksWritable:
        break;
    }
    return current;
}

bool TStoreForm::Save(int Operator) {
    FStep = QStringLiteral("folders");
    TCloseGuard closing{FDatabase};
    try {
        SetFolders(false);
        FStep = QStringLiteral("owner");
        if (!OwnerForm()) {
            ReportFailure("Save", QStringLiteral("the owner is not a form"));
            return false;
        }
        FStep = QStringLiteral("tables");
        if (!TableExists(TableNames) || !TableExists(DetailTable()))
            if (!CreateTables())
                return false;
        SaveSteps(Operator);
        return true;
    } catch (const std::exception& e) {
        ReportFailure("Save", QString::fromUtf8(e.what()));
    } catch (...) {
        // Any other type, such as an OnSave handler's own: no failure of the store reaches the
        // operator.
        ReportFailure("Save", QStringLiteral("unknown error"));
    }
    return false;
}

void TStoreForm::SaveSteps(int Operator) {
    if (SaveOptions & SaveOption(soForm)) {
        FStep = QStringLiteral("SaveFormToIni");
        SaveFormToIni(Operator);
    }
    FStep = QStringLiteral("FindFormRow");
    int id = FindFormRow(Operator);
    if (id == 0) {
        FStep = QStringLiteral("AddFormRow");
        id = AddFormRow(Operator);
    }
    FStep = QStringLiteral("CollectKinds");
    const TKindTexts texts = CollectKinds(*OwnerForm());
    for (int kind = soSplitters; kind <= soDialogs; ++kind) {
        if (!(SaveOptions & SaveOption(TSaveOption(kind))))
            continue;
        const std::optional<QString> text = TextToWrite(kind, texts[std::size_t(kind)]);
        if (!text)
            continue;
        FStep = QStringLiteral("WriteKind ") + KindName(kind);
        WriteKind(id, KindName(kind), *text);
        if (FKept[std::size_t(kind)].State == ksUnread)
            FKept[std::size_t(kind)].State = ksWritable;
    }
    if (OnSave) {
        FStep = QStringLiteral("OnSave");
        OnSave(OtherSettings);
        if (FOtherState == ksUnread && OtherSettings == FOtherBaseline)
            return;
        QString text;
        for (const QString& line : OtherSettings)
            text += line + QStringLiteral("\r\n");
        FStep = QStringLiteral("WriteKind Other");
        WriteKind(id, QString::fromLatin1(OtherKindName), text);
        FOtherState = ksWritable;
    }
}
