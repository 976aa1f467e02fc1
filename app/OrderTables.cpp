#include "app/OrderTables.h"

#include <array>
#include <iterator>
#include <utility>

#include "app/PanelEdit.h"
#include "app/PanelEditDirDeb.h"
#include "app/PanelEditKrPrev.h"
#include "libs/bgbank/AmountText.h"
#include "platform/db/Database.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/Field.h"
#include "platform/db/Formats.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"

namespace {

using enum TFieldType;

constexpr TOrderField PlNarFields[] = {
    {"ID", ftAutoInc, 0, "ID", "", 0},
    {"f0", ftString, 17, "До", "", 17},
    {"f1", ftString, 17, "Клон", "", 17},
    {"f2", ftString, 17, "Адрес", "", 17},
    {"f3", ftDate, 0, "Дата", "dd MMMM yyyy", 17},
    {"f4", ftString, 26, "Получател", "", 26},
    {"f5", ftString, 22, "IBAN получател", "", 22},
    {"f6", ftString, 8, "BIC получател", "", 8},
    {"f7", ftString, 30, "Банка получател", "", 30},
    {"f8", ftString, 8, "Вид плащане", "", 8},
    {"f9", ftString, 3, "Вид валута", "", 3},
    {"f10", ftFloat, 0, "Сума", "0.00", 12},
    {"f11", ftString, 35, "Основание за плащане", "", 35},
    {"f12", ftString, 35, "Още пояснения", "", 35},
    {"f13", ftString, 18, "Вид и номер на документа", "", 18},
    {"f14", ftDate, 0, "Дата на документа", "ddmmyyyy", 8},
    {"f15", ftDate, 0, "Период от", "ddmmyyyy", 8},
    {"f16", ftDate, 0, "Период до", "ddmmyyyy", 8},
    {"f17", ftString, 26, "Задължено лице", "", 26},
    {"f18", ftString, 13, "Булстат", "", 13},
    {"f19", ftString, 10, "ЕГН задълж.лице", "", 10},
    {"f20", ftString, 10, "ЛНЧ задълж. лице", "", 10},
    {"f21", ftString, 26, "Наредител", "", 26},
    {"f22", ftString, 22, "IBAN наредител", "", 22},
    {"f23", ftString, 8, "BIC наредител", "", 8},
    {"f24", ftString, 15, "Платежна система", "", 15},
    {"f25", ftString, 3, "Такси", "", 3},
    {"f26", ftDate, 0, "Дата на изпълнение", "ddmmyy", 6},
    {"f27", ftString, 6, "Вид плащане", "", 6},
};

constexpr TOrderField KrPrevFields[] = {
    {"ID", ftAutoInc, 0, "ID", "", 0},
    {"F0", ftString, 17, "До", "", 17},
    {"F1", ftString, 17, "Клон", "", 17},
    {"F2", ftString, 17, "Адрес", "", 17},
    {"F3", ftDate, 0, "Дата", "dd MMMM yyyy", 17},
    {"F4", ftString, 35, "Получател", "", 35},
    {"F5", ftString, 22, "IBAN получател", "", 22},
    {"F6", ftString, 8, "BIC получател", "", 8},
    {"F7", ftString, 35, "Банка получател", "", 35},
    {"F8", ftString, 3, "Вид валута", "", 3},
    {"F9", ftFloat, 0, "Сума", "0.00", 12},
    {"F10", ftString, 35, "Основание за превод", "", 35},
    {"F11", ftString, 35, "Още пояснения", "", 35},
    {"F12", ftString, 35, "Наредител", "", 35},
    {"F13", ftString, 22, "IBAN наредител", "", 22},
    {"F14", ftString, 8, "BIC наредител", "", 8},
    {"F15", ftString, 17, "Платежна система", "", 17},
    {"F16", ftString, 3, "Такси", "", 3},
    {"F17", ftDate, 0, "Дата на изпълнение", "ddmmyy", 6},
};

// The direct debit: the credit transfer's fields with the two parties swapped, which changes
// only the labels of the parties' boxes.
constexpr auto DirDebFields = [] {
    std::array<TOrderField, std::size(KrPrevFields)> fields{};
    for (std::size_t i = 0; i < fields.size(); ++i)
        fields[i] = KrPrevFields[i];
    constexpr std::pair<std::size_t, const char*> labels[] = {
        {5, "Платец"},     {6, "IBAN платец"},     {7, "BIC платец"},    {8, "Банка платец"},
        {13, "Получател"}, {14, "IBAN получател"}, {15, "BIC получател"}};
    for (const auto& [index, label] : labels)
        fields[index].DisplayLabel = label;
    return fields;
}();

template <class TForm> std::unique_ptr<TPaperFormEdit> MakeForm(TDataSource* source) {
    return std::make_unique<TForm>(source);
}

// In the order of the enumeration.
const TOrderKindInfo OrderKindRows[] = {
    {TOrderKind::PlNarData, "PlNarData", PlNarFields, "Бюджетни платежни нареждания",
     "Добавяне на ЗОРЕЛ", "Редакция на ЗОРЕЛ", MakeForm<TPanelEdit>},
    {TOrderKind::KrPrevData, "KrPrevData", KrPrevFields, "Кредитен превод",
     "Добавяне на Кредитен превод", "Редакция на Кредитен превод", MakeForm<TPanelEditKrPrev>},
    {TOrderKind::DirDebData, "DirDebData", DirDebFields, "Директен дебит",
     "Добавяне на Директен дебит", "Редакция на Директен дебит", MakeForm<TPanelEditDirDeb>},
};

} // namespace

std::span<const TOrderKindInfo> OrderKinds() {
    return OrderKindRows;
}

const TOrderKindInfo& OrderKindInfo(TOrderKind kind) {
    return OrderKindRows[static_cast<int>(kind)];
}

std::span<const TOrderField> OrderFields(TOrderKind kind) {
    return OrderKindInfo(kind).Fields;
}

const char* OrderTableName(TOrderKind kind) {
    return OrderKindInfo(kind).TableName;
}

QString PrintText(const TField& field) {
    if (field.DataType() == ftDate && !field.IsNull())
        return dbformat::FormatDate(field.DisplayFormat(), field.AsDate());
    if (field.DataType() == ftFloat && !field.IsNull())
        return bgbank::StoredAmountDigits(field.AsFloat());
    return field.AsString().trimmed();
}

QString PrintFault(const TField& field, const QVariant& value) {
    if (field.DataType() != ftFloat || field.Tag() <= 0 || value.isNull())
        return QString();
    const double amount = value.toDouble();
    const QString text = bgbank::StoredAmountDigits(amount);
    if (amount < 0)
        return QStringLiteral("сумата %1 е отрицателна.").arg(text);
    if (text.size() > field.Tag())
        return QStringLiteral("сумата %1 има %2 знака, а за печат има място за %3.")
            .arg(text)
            .arg(text.size())
            .arg(field.Tag());
    return QString();
}

void DeclareOrderFields(TDataSet& dataSet, TOrderKind kind, bool idReadOnly) {
    for (const TOrderField& def : OrderFields(kind)) {
        TField* field = dataSet.AddField(QString::fromLatin1(def.Name), def.DataType, def.Size);
        field->SetDisplayLabel(QString::fromUtf8(def.DisplayLabel));
        field->SetDisplayFormat(QString::fromUtf8(def.DisplayFormat));
        field->SetTag(def.PrintWidth);
        if (def.DataType == ftFloat)
            field->OnValidate = [](const TField& sender, const QVariant& value) {
                if (const QString fault = PrintFault(sender, value); !fault.isEmpty())
                    sender.Refuse(fault);
            };
        if (def.DataType == ftAutoInc) {
            field->SetVisible(false);
            field->SetReadOnly(idReadOnly);
        }
    }
}

void DefineEditTable(TTable& table, TOrderKind kind, TDatabase* database) {
    table.Database = database;
    table.TableName = QString::fromLatin1(OrderTableName(kind));
    table.FieldDefs.clear();
    for (const TOrderField& def : OrderFields(kind))
        table.FieldDefs.push_back(
            TFieldDef{QString::fromLatin1(def.Name).toUpper(), def.DataType, def.Size});
    table.IndexDefs = {TIndexDef{"Index1", "ID", true, true}};
    DeclareOrderFields(table, kind, true);
}

void DefineListQuery(TQuery& query, TOrderKind kind, TDatabase* database) {
    query.Database = database;
    query.SQL =
        QStringList{QStringLiteral("select * from ") + OrderTableName(kind), QString(), QString()};
    DeclareOrderFields(query, kind, true);
}

QStringList RecipientListSql(TDatabase& database) {
    const TOrderKind kinds[] = {TOrderKind::PlNarData, TOrderKind::KrPrevData,
                                TOrderKind::DirDebData};
    bool indexed = !database.IsServer();
    if (indexed) {
        TQuery indexes;
        indexes.Database = &database;
        indexes.SQL = QStringList{"select count(*) from sqlite_master where type = 'index' and "
                                  "name in ('PlNarData_Recipient', 'KrPrevData_Recipient', "
                                  "'DirDebData_Recipient')"};
        try {
            indexes.Open();
            indexed = indexes.Fields()[0]->AsInteger() == 3;
        } catch (const EDatabaseError&) {
            indexed = false;
        }
    }
    if (!indexed)
        return {"select F4 from PlNarData", "union ", "select F4 from KrPrevData", "union",
                "select F4 from DirDebData"};
    // Each table's next recipient after the one before, by its index; a Null once if any.
    QStringList sql{"with recursive"};
    QString parts, nulls;
    for (TOrderKind kind : kinds) {
        const QString table = QString::fromLatin1(OrderTableName(kind));
        const QString step = "r" + table;
        sql << QStringLiteral("%1(v) as (select min(F4) from %2 union all select (select min(F4) "
                              "from %2 where F4 > %1.v) from %1 where %1.v is not null)%3")
                   .arg(step, table, kind == TOrderKind::DirDebData ? "" : ",");
        parts += (parts.isEmpty() ? "select v as F4 from " : " union select v from ") + step +
                 " where v is not null";
        nulls += (nulls.isEmpty() ? "" : " or ") +
                 QStringLiteral("exists (select 1 from %1 where F4 is null)").arg(table);
    }
    sql << parts << "union select null where " + nulls;
    return sql;
}

namespace {

// The recipient filter compares IFNULL(F4, ''), the date filters F3; sorts and the recipient
// list read F4.
constexpr std::pair<const char*, const char*> OrderIndexes[] = {
    {"RecipientFilter", "IFNULL(F4, '')"}, {"Recipient", "F4"}, {"Date", "F3"}};

constexpr TOrderKind ListedKinds[] = {TOrderKind::PlNarData, TOrderKind::KrPrevData,
                                      TOrderKind::DirDebData};

QString OrderIndexName(TOrderKind kind, const char* suffix) {
    return QStringLiteral("%1_%2").arg(QString::fromLatin1(OrderTableName(kind)),
                                       QString::fromLatin1(suffix));
}

} // namespace

bool PlNarDataHasCurrentFields(TDatabase& database) {
    return database.ColumnNames(QStringLiteral("PlNarData"))
        .contains(QStringLiteral("F24"), Qt::CaseInsensitive);
}

void AddPlNarDataFields(TDatabase& database) {
    TQuery alter;
    alter.Database = &database;
    alter.SQL = QStringList{"alter table PlNarData", "add column F24 varchar(15),",
                            "add column F25 varchar(3),", "add column F26 Date,",
                            "add column F27 varchar(6)"};
    alter.ExecSQL();
}

void CreateOrderIndexes(TDatabase& database) {
    // Tables of older versions get them on their first start.
    for (TOrderKind kind : ListedKinds) {
        const QString table = QString::fromLatin1(OrderTableName(kind));
        TTransaction transaction(database);
        for (const auto& [suffix, columns] : OrderIndexes)
            database.Execute(
                QStringLiteral("CREATE INDEX IF NOT EXISTS \"%1\" ON \"%2\" (%3)")
                    .arg(OrderIndexName(kind, suffix), table, QString::fromLatin1(columns)));
        transaction.Commit();
    }
}

bool OrderIndexesExist(TDatabase& database) {
    TQuery indexes;
    indexes.Database = &database;
    indexes.SQL =
        QStringList{QStringLiteral("select name from sqlite_master where type = 'index'")};
    indexes.Open();
    QStringList there;
    for (indexes.First(); !indexes.Eof(); indexes.Next())
        there << indexes.FieldByName(QStringLiteral("name"))->AsString();
    for (TOrderKind kind : ListedKinds)
        for (const auto& index : OrderIndexes)
            if (!there.contains(OrderIndexName(kind, index.first), Qt::CaseInsensitive))
                return false;
    return true;
}
