#include "app/ParadoxImport.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <memory>

#include "app/Backups.h"
#include "components/store/StoreForm.h"
#include "libs/paradox/ParadoxTable.h"
#include "platform/base/Keys.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Formats.h"
#include "platform/db/Query.h"

using paradox::EParadoxError;
using paradox::TColumnKind;
using paradox::TParadoxTable;

namespace {

// The operator's stop, thrown out of the progress call.
struct EAbortImport {};

// The refused rows and renumbered IDs told one by one; the rest only counted.
constexpr int NotesPerTable = 20;
// Fields a budget table of the older layout lacks.
const QStringList LaterBudgetFields = {"f24", "f25", "f26", "f27"};

// The file of that name (any case) in folder or in its data folder; empty when none.
QString FindFile(const QString& folder, const QString& name) {
    const QDir base(folder);
    QStringList places{base.absolutePath()};
    for (const QString& sub : base.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        if (sub.compare(QStringLiteral("data"), Qt::CaseInsensitive) == 0)
            places << base.filePath(sub);
    for (const QString& place : places)
        for (const QString& file :
             QDir(place).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
            if (file.compare(name, Qt::CaseInsensitive) == 0)
                return QDir(place).filePath(file);
    return QString();
}

bool KindFits(TFieldType ours, TColumnKind theirs) {
    switch (ours) {
    case TFieldType::ftString:
        return theirs == TColumnKind::Text;
    case TFieldType::ftDate:
        return theirs == TColumnKind::Date;
    case TFieldType::ftFloat:
        return theirs == TColumnKind::Number || theirs == TColumnKind::Integer;
    case TFieldType::ftAutoInc:
        return theirs == TColumnKind::Integer || theirs == TColumnKind::Number;
    default:
        return false;
    }
}

// For each of our fields, the old table's field index (-1: absent, stays empty). Throws
// EParadoxError naming what does not fit.
std::vector<int> MatchLayout(const TParadoxTable& table, TOrderKind kind, const QString& file) {
    std::vector<int> columns;
    QStringList missing, wrong;
    for (const TOrderField& def : OrderFields(kind)) {
        const QString name = QString::fromLatin1(def.Name);
        const int index = table.FieldIndex(name);
        columns.push_back(index);
        if (index < 0) {
            const bool optional =
                def.DataType == TFieldType::ftAutoInc ||
                (kind == TOrderKind::PlNarData && LaterBudgetFields.contains(name.toLower()));
            if (!optional)
                missing << name;
        } else if (!KindFits(def.DataType, table.Fields()[std::size_t(index)].Kind)) {
            wrong << QStringLiteral("%1 (%2)").arg(
                name, paradox::FieldTypeName(table.Fields()[std::size_t(index)].TypeCode));
        }
    }
    QStringList extra;
    for (const paradox::TParadoxField& field : table.Fields()) {
        bool ours = false;
        for (const TOrderField& def : OrderFields(kind))
            ours =
                ours || field.Name.compare(QString::fromLatin1(def.Name), Qt::CaseInsensitive) == 0;
        if (!ours)
            extra << field.Name;
    }
    if (!missing.isEmpty() || !wrong.isEmpty() || !extra.isEmpty()) {
        QStringList parts;
        if (!missing.isEmpty())
            parts << QStringLiteral("липсват полетата %1").arg(missing.join(", "));
        if (!wrong.isEmpty())
            parts << QStringLiteral("полета от друг вид: %1").arg(wrong.join(", "));
        if (!extra.isEmpty())
            parts << QStringLiteral("непознати полета: %1").arg(extra.join(", "));
        throw EParadoxError(QStringLiteral("%1: таблицата е с друго устройство (%2)")
                                .arg(QFileInfo(file).fileName(), parts.join("; ")));
    }
    return columns;
}

// A value in the form it is stored, or what keeps the table from holding it.
QVariant StoredValue(const TOrderField& def, const QVariant& value, QString* fault) {
    if (value.isNull())
        return value;
    const QString label = QString::fromUtf8(def.DisplayLabel);
    switch (def.DataType) {
    case TFieldType::ftString: {
        const QString text = value.toString();
        if (text.isEmpty())
            return QVariant();
        if (text.size() > def.Size) {
            *fault = QStringLiteral("поле %1 (%2) има %3 знака, а побира %4")
                         .arg(QString::fromLatin1(def.Name), label)
                         .arg(text.size())
                         .arg(def.Size);
            return QVariant();
        }
        for (int i = 0; i < text.size(); ++i)
            if (CharCode1251(text[i]) == 0 && text[i] != QChar(0)) {
                *fault = QStringLiteral("поле %1 (%2): знакът „%3“ няма място в Windows-1251")
                             .arg(QString::fromLatin1(def.Name), label, text.mid(i, 1));
                return QVariant();
            }
        return text;
    }
    case TFieldType::ftDate:
        return value.toDate();
    case TFieldType::ftFloat: {
        const double amount = value.toDouble();
        const QString text = dbformat::GeneralFloat(amount);
        if (amount < 0 || text.size() > def.PrintWidth) {
            *fault = QStringLiteral("поле %1 (%2): сумата %3 не може да се отпечата")
                         .arg(QString::fromLatin1(def.Name), label, text);
            return QVariant();
        }
        return amount;
    }
    default:
        return value;
    }
}

// The values of a row but its ID, as one text: rows with equal keys are the same order.
QString RowKey(const std::vector<QVariant>& values) {
    QString key;
    for (std::size_t i = 1; i < values.size(); ++i) {
        const QVariant& v = values[i];
        if (v.isNull())
            key += QChar(1);
        else if (v.typeId() == QMetaType::QDate)
            key += v.toDate().toString(Qt::ISODate);
        else if (v.typeId() == QMetaType::Double)
            key += QString::number(v.toDouble(), 'g', 17);
        else
            key += v.toString();
        key += QChar(0);
    }
    return key;
}

struct TReadTable {
    TParadoxTableReport* Report;
    std::vector<std::vector<QVariant>> Rows; // our fields, ID first (null when absent)
};

} // namespace

int TParadoxImportReport::Imported() const {
    int count = 0;
    for (const TParadoxTableReport& table : Tables)
        count += table.Imported;
    return count;
}

QString TParadoxImportReport::Summary() const {
    QStringList lines;
    if (Cancelled)
        lines << QStringLiteral("Импортът е прекъснат: нищо не е добавено.");
    for (const TParadoxTableReport& table : Tables) {
        const QString name = QString::fromLatin1(OrderTableName(table.Kind));
        if (table.File.isEmpty())
            lines << QStringLiteral("%1: няма такава таблица.").arg(name);
        else if (!table.Fault.isEmpty())
            lines << QStringLiteral("%1: не е импортирана: %2").arg(name, table.Fault);
        else
            lines << QStringLiteral(
                         "%1: импортирани %2, пропуснати (вече ги има) %3, отказани %4%5.")
                         .arg(name)
                         .arg(table.Imported)
                         .arg(table.Skipped)
                         .arg(table.Refused)
                         .arg(table.Renumbered
                                  ? QStringLiteral(", с нов номер %1").arg(table.Renumbered)
                                  : QString());
        for (const QString& note : table.Notes)
            lines << QStringLiteral("  ") + note;
    }
    return lines.join('\n');
}

TParadoxImport::TParadoxImport(TDatabase& database, QString folder)
    : FDatabase(database), FFolder(std::move(folder)) {}

bool TParadoxImport::HasOrderTables() const {
    for (const TOrderKindInfo& info : OrderKinds())
        if (!FindFile(FFolder, QString::fromLatin1(info.TableName) + QStringLiteral(".DB"))
                 .isEmpty() ||
            !FindFile(FFolder, QString::fromLatin1(info.TableName) + QStringLiteral(".PX"))
                 .isEmpty())
            return true;
    return false;
}

TParadoxImportReport TParadoxImport::Run() {
    TParadoxImportReport report;
    for (const TOrderKindInfo& info : OrderKinds()) {
        TParadoxTableReport table;
        table.Kind = info.Kind;
        report.Tables.push_back(table);
    }

    // 1. Every table read whole first: a damaged one is left out before anything is written.
    std::vector<std::unique_ptr<TParadoxTable>> opened(report.Tables.size());
    qint64 total = 0;
    for (std::size_t k = 0; k < report.Tables.size(); ++k) {
        TParadoxTableReport& table = report.Tables[k];
        const QString name = QString::fromLatin1(OrderTableName(table.Kind));
        table.File = FindFile(FFolder, name + QStringLiteral(".DB"));
        if (table.File.isEmpty()) {
            const QString index = FindFile(FFolder, name + QStringLiteral(".PX"));
            if (!index.isEmpty()) {
                table.File = index;
                table.Fault = QStringLiteral("%1: има само индексния файл, без таблицата %2.DB")
                                  .arg(QFileInfo(index).fileName(), name);
            }
            continue;
        }
        try {
            opened[k] = std::make_unique<TParadoxTable>(table.File);
            total += opened[k]->RecordCount();
        } catch (const EParadoxError& e) {
            table.Fault = e.Message;
        }
    }
    total *= 2; // read, then written
    qint64 done = 0;
    auto progress = [&](qint64 step) {
        done += step;
        if (OnProgress && !OnProgress(done, total))
            throw EAbortImport();
    };

    std::vector<TReadTable> read;
    try {
        for (std::size_t k = 0; k < report.Tables.size(); ++k) {
            if (!opened[k])
                continue;
            TParadoxTableReport& table = report.Tables[k];
            TParadoxTable& source = *opened[k];
            TReadTable rows{&table, {}};
            try {
                const std::vector<int> columns = MatchLayout(source, table.Kind, table.File);
                const auto fields = OrderFields(table.Kind);
                rows.Rows.reserve(std::size_t(source.RecordCount()));
                for (int r = 0; r < source.RecordCount(); ++r) {
                    const std::vector<QVariant> values = source.Record(r);
                    std::vector<QVariant> row;
                    row.reserve(fields.size());
                    QString fault;
                    for (std::size_t f = 0; f < fields.size() && fault.isEmpty(); ++f)
                        row.push_back(
                            columns[f] < 0
                                ? QVariant()
                                : StoredValue(fields[f], values[std::size_t(columns[f])], &fault));
                    if (!fault.isEmpty()) {
                        ++table.Refused;
                        if (table.Notes.size() < NotesPerTable)
                            table.Notes << QStringLiteral("запис %1: %2").arg(r + 1).arg(fault);
                    } else {
                        rows.Rows.push_back(std::move(row));
                    }
                    if (r % 512 == 511)
                        progress(512);
                }
                progress(source.RecordCount() % 512);
                read.push_back(std::move(rows));
            } catch (const EParadoxError& e) {
                table.Fault = e.Message;
                table.Refused = 0;
                table.Notes.clear();
            }
            opened[k].reset();
        }
        if (read.empty())
            return report;

        // 2. One transaction after a copy of the order file.
        BackupBeforeBulkWork(FDatabase, QStringLiteral("paradox-import"));
        TTransaction transaction(FDatabase);
        for (TReadTable& rows : read) {
            TParadoxTableReport& table = *rows.Report;
            const QString tableName = QString::fromLatin1(OrderTableName(table.Kind));
            const auto fields = OrderFields(table.Kind);

            // What the table holds already: the orders (as keys, counted) and the IDs.
            QHash<QString, int> existing;
            QSet<qlonglong> ids;
            {
                TQuery query;
                query.Database = &FDatabase;
                query.SQL = QStringList{QStringLiteral("select * from ") + tableName};
                query.Open();
                std::vector<TField*> columns;
                for (const TOrderField& def : fields)
                    columns.push_back(query.FieldByName(QString::fromLatin1(def.Name)));
                for (query.First(); !query.Eof(); query.Next()) {
                    std::vector<QVariant> values;
                    for (TField* field : columns)
                        values.push_back(field->Value());
                    ++existing[RowKey(values)];
                    ids.insert(values.front().toLongLong());
                }
            }
            QStringList names;
            QStringList marks;
            for (const TOrderField& def : fields) {
                names << QStringLiteral("\"%1\"").arg(QString::fromLatin1(def.Name).toUpper());
                marks << QStringLiteral("?");
            }
            const QString insertWithId = QStringLiteral("insert into \"%1\" (%2) values (%3)")
                                             .arg(tableName, names.join(", "), marks.join(", "));
            const QString insertNewId =
                QStringLiteral("insert into \"%1\" (%2) values (%3)")
                    .arg(tableName, names.mid(1).join(", "), marks.mid(1).join(", "));
            // Rows keeping their IDs first, so that the numbers given to the others (above the
            // largest ever used) cannot take an ID a later row keeps.
            int step = 0;
            std::vector<const std::vector<QVariant>*> renumber;
            for (const std::vector<QVariant>& row : rows.Rows) {
                if (++step % 512 == 0)
                    progress(512);
                if (auto it = existing.find(RowKey(row)); it != existing.end() && it.value() > 0) {
                    --it.value();
                    ++table.Skipped;
                    continue;
                }
                const QVariant oldId = row.front();
                if (oldId.isNull() || oldId.toLongLong() <= 0 || ids.contains(oldId.toLongLong())) {
                    renumber.push_back(&row);
                    continue;
                }
                FDatabase.Execute(insertWithId, row);
                ids.insert(oldId.toLongLong());
                ++table.Imported;
            }
            for (const std::vector<QVariant>* row : renumber) {
                FDatabase.Execute(insertNewId, std::vector<QVariant>(row->begin() + 1, row->end()));
                ++table.Imported;
                if (const QVariant oldId = row->front(); !oldId.isNull()) {
                    ++table.Renumbered;
                    if (table.Notes.size() < NotesPerTable)
                        table.Notes << QStringLiteral("ID %1 е зает: нареждането е добавено с нов "
                                                      "номер")
                                           .arg(oldId.toLongLong());
                }
            }
            progress(qint64(rows.Rows.size() % 512));
        }
        transaction.Commit();
    } catch (const EAbortImport&) {
        report.Cancelled = true;
        for (TParadoxTableReport& table : report.Tables)
            table.Imported = table.Skipped = table.Renumbered = 0;
    }
    return report;
}

// ---- the old store ----------------------------------------------------------------------------

namespace {

// The store's kinds kept in the legacy table's columns of their own.
const std::pair<const char*, const char*> LegacyColumns[] = {
    {"Splitters", "Splitters"},       {"FieldPos", "Fields"},
    {"CheckBoxses", "CheckBoxses"},   {"RadioGroups", "RadioGroups"},
    {"RadioButtons", "RadioButtons"}, {"PageControls", "PageControls"}};

const char* const MainFormKey = "TMain@0";

bool IsMainForm(const QVariant& op, const QVariant& form) {
    return op.toLongLong() == 0 &&
           form.toString().compare(QString::fromLatin1(MainFormKey), Qt::CaseInsensitive) == 0;
}

QVariant Column(const TParadoxTable& table, const std::vector<QVariant>& row, const char* name) {
    const int index = table.FieldIndex(QString::fromLatin1(name));
    if (index < 0)
        throw EParadoxError(
            QStringLiteral("таблицата няма поле %1").arg(QString::fromLatin1(name)));
    return row[std::size_t(index)];
}

} // namespace

std::optional<TParadoxSettings> ReadParadoxSettings(const QString& folder, QString* fault) {
    TParadoxSettings settings;
    const QString master = FindFile(folder, QStringLiteral("ZOREL_SF.db"));
    const QString detail = FindFile(folder, QStringLiteral("ZOREL_SFDet.db"));
    const QString legacy = FindFile(folder, QStringLiteral("FormPos.db"));
    try {
        if (!master.isEmpty() && !detail.isEmpty()) {
            settings.Source =
                QFileInfo(master).fileName() + QStringLiteral(", ") + QFileInfo(detail).fileName();
            TParadoxTable masterTable(master);
            QSet<qlonglong> rows;
            for (int r = 0; r < masterTable.RecordCount(); ++r) {
                const auto row = masterTable.Record(r);
                if (IsMainForm(Column(masterTable, row, "Operator"),
                               Column(masterTable, row, "FormName")))
                    rows.insert(Column(masterTable, row, "IDFormPos").toLongLong());
            }
            TParadoxTable detailTable(detail);
            for (int r = 0; r < detailTable.RecordCount(); ++r) {
                const auto row = detailTable.Record(r);
                if (rows.contains(Column(detailTable, row, "IDFormPos").toLongLong()))
                    settings.Kinds.emplace_back(
                        Column(detailTable, row, "KindComponent").toString(),
                        Column(detailTable, row, "Info").toString());
            }
        } else if (!legacy.isEmpty()) {
            settings.Source = QFileInfo(legacy).fileName();
            TParadoxTable table(legacy);
            for (int r = 0; r < table.RecordCount(); ++r) {
                const auto row = table.Record(r);
                if (!IsMainForm(Column(table, row, "Operator"), Column(table, row, "FormName")))
                    continue;
                for (const auto& [column, kind] : LegacyColumns)
                    if (table.FieldIndex(QString::fromLatin1(column)) >= 0)
                        settings.Kinds.emplace_back(QString::fromLatin1(kind),
                                                    Column(table, row, column).toString());
            }
        } else {
            return std::nullopt;
        }
    } catch (const EParadoxError& e) {
        if (fault)
            *fault = e.Message;
        return std::nullopt;
    }
    if (settings.Kinds.empty())
        return std::nullopt;
    return settings;
}

void WriteParadoxSettings(TStoreForm& store, const TParadoxSettings& settings) {
    if (!store.CreateTables())
        throw EParadoxError(QStringLiteral("таблиците на настройките не могат да се създадат"));
    int row = store.FindFormRow(0);
    if (row == 0)
        row = store.AddFormRow(0);
    for (const auto& [kind, text] : settings.Kinds)
        store.WriteKind(row, kind, text);
}
