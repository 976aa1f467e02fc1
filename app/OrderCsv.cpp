#include "app/OrderCsv.h"

#include <QDate>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <set>

#include "app/Backups.h"
#include "app/BankDetails.h"
#include "app/IbanCheck.h"
#include "platform/db/Database.h"
#include "platform/db/Formats.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "platform/ui/Guards.h"

namespace ordercsv {

namespace {

const QChar Quote = QLatin1Char('"');
const QString AmountDecimalsText =
    QStringLiteral("Сумата може да има най-много два знака след десетичната запетая.");

// The order's fields after ID, in table order.
std::span<const TOrderField> DataFields(TOrderKind kind) {
    return OrderFields(kind).subspan(1);
}

// The fields that tell whether an order is already there: date, the recipient's IBAN, amount,
// reason.
struct TKeyFields {
    const char* Date;
    const char* Iban;
    const char* Amount;
    const char* Reason;
};
TKeyFields KeyFields(TOrderKind kind) {
    switch (kind) {
    case TOrderKind::PlNarData:
        return {"f3", "f5", "f10", "f11"};
    case TOrderKind::KrPrevData:
        return {"F3", "F5", "F9", "F10"};
    case TOrderKind::DirDebData:
        break;
    }
    return {"F3", "F13", "F9", "F10"}; // the direct debit's recipient is its second party
}

QString AmountText(double value) {
    // The shortest text that reads back as the same number, with at least two decimals.
    QString text = QString::number(value, 'f', QLocale::FloatingPointShortest);
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    if (point < 0)
        text += QStringLiteral(".00");
    else if (text.size() - point - 1 < 2)
        text += QLatin1Char('0');
    text.replace(QLatin1Char('.'), QLatin1Char(','));
    return text;
}

QString ValueText(const TField& field) {
    if (field.IsNull())
        return QString();
    switch (field.DataType()) {
    case TFieldType::ftDate:
        return field.Value().toDate().toString(QStringLiteral("dd.MM.yyyy"));
    case TFieldType::ftFloat:
        return AmountText(field.Value().toDouble());
    default:
        return field.AsString();
    }
}

QString Quoted(const QString& value) {
    static const QRegularExpression needs(QStringLiteral("[;\"\\r\\n]|^\\s|\\s$"));
    if (!needs.match(value).hasMatch())
        return value;
    QString text = value;
    text.replace(Quote, QStringLiteral("\"\""));
    return Quote + text + Quote;
}

void AppendLine(QString& out, const QStringList& values) {
    QStringList quoted;
    for (const QString& value : values)
        quoted << Quoted(value);
    out += quoted.join(QLatin1Char(';'));
    out += QStringLiteral("\r\n");
}

QString Decode(const QByteArray& bytes) {
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    return dbformat::FromWindows1251(bytes);
}

struct TCell {
    QString Text;
    int Column = 0;
    bool Quoted = false;
};
struct TRecord {
    int Line = 0;
    std::vector<TCell> Cells;
    QString Fault; // a quote left open, text after a closing quote
};

QChar Separator(const QString& text) {
    int semicolons = 0, commas = 0;
    bool quoted = false;
    for (const QChar c : text) {
        if (c == Quote)
            quoted = !quoted;
        else if (!quoted && (c == QLatin1Char('\n') || c == QLatin1Char('\r')))
            break;
        else if (!quoted && c == QLatin1Char(';'))
            ++semicolons;
        else if (!quoted && c == QLatin1Char(','))
            ++commas;
    }
    return commas > semicolons ? QLatin1Char(',') : QLatin1Char(';');
}

std::vector<TRecord> SplitRecords(const QString& text, QChar separator) {
    std::vector<TRecord> records;
    int line = 1;
    qsizetype i = 0;
    const qsizetype n = text.size();
    auto atLineEnd = [&](qsizetype at) {
        return at < n && (text[at] == QLatin1Char('\n') || text[at] == QLatin1Char('\r'));
    };
    auto skipLineEnd = [&] {
        if (text[i] == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n'))
            ++i;
        ++i;
        ++line;
    };
    while (i < n) {
        TRecord record;
        record.Line = line;
        for (;;) {
            TCell cell;
            cell.Column = int(record.Cells.size()) + 1;
            if (i < n && text[i] == Quote) {
                cell.Quoted = true;
                ++i;
                bool closed = false;
                while (i < n) {
                    if (text[i] == Quote) {
                        if (i + 1 < n && text[i + 1] == Quote) {
                            cell.Text += Quote;
                            i += 2;
                            continue;
                        }
                        ++i;
                        closed = true;
                        break;
                    }
                    if (atLineEnd(i)) {
                        const bool crlf = text[i] == QLatin1Char('\r') && i + 1 < n &&
                                          text[i + 1] == QLatin1Char('\n');
                        cell.Text += crlf ? QStringLiteral("\r\n") : QString(text[i]);
                        i += crlf ? 2 : 1;
                        ++line;
                        continue;
                    }
                    cell.Text += text[i++];
                }
                if (!closed && record.Fault.isEmpty())
                    record.Fault = QStringLiteral("колона %1: кавичките не са затворени до края "
                                                  "на файла")
                                       .arg(cell.Column);
                if (i < n && text[i] != separator && !atLineEnd(i)) {
                    if (record.Fault.isEmpty())
                        record.Fault = QStringLiteral("колона %1: след затварящите кавички има "
                                                      "други знаци")
                                           .arg(cell.Column);
                    while (i < n && text[i] != separator && !atLineEnd(i))
                        cell.Text += text[i++];
                }
            } else {
                while (i < n && text[i] != separator && !atLineEnd(i))
                    cell.Text += text[i++];
            }
            record.Cells.push_back(cell);
            if (i < n && text[i] == separator) {
                ++i;
                continue;
            }
            break;
        }
        if (i < n)
            skipLineEnd();
        const bool blank = record.Cells.size() == 1 && !record.Cells[0].Quoted &&
                           record.Cells[0].Text.trimmed().isEmpty();
        if (!blank)
            records.push_back(std::move(record));
    }
    return records;
}

QString FieldLabel(const TOrderField& def) {
    return QString::fromUtf8(def.DisplayLabel);
}

bool IsIbanField(TOrderKind kind, const char* name) {
    return FindIbanBoxes(kind, QString::fromLatin1(name)) != nullptr;
}

// The value of one cell for its field, or the fault that keeps it out.
QVariant CheckValue(TOrderKind kind, const TOrderField& def, const QString& text, QString* fault) {
    switch (def.DataType) {
    case TFieldType::ftDate: {
        const QString trimmed = text.trimmed();
        if (trimmed.isEmpty())
            return QVariant();
        for (const char* format : {"dd.MM.yyyy", "d.M.yyyy", "yyyy-MM-dd"}) {
            const QDate date = QDate::fromString(trimmed, QString::fromLatin1(format));
            if (date.isValid())
                return date;
        }
        *fault = QStringLiteral("„%1“ не е дата (дд.ММ.гггг).").arg(trimmed);
        return QVariant();
    }
    case TFieldType::ftFloat: {
        QString compact = text;
        compact.remove(QLatin1Char(' ')).remove(QChar(0x00A0));
        if (compact.isEmpty())
            return QVariant();
        static const QRegularExpression number(QStringLiteral("^([+-]?)(\\d+)(?:[.,](\\d*))?$"));
        const QRegularExpressionMatch match = number.match(compact);
        if (!match.hasMatch()) {
            *fault = QStringLiteral("„%1“ не е сума.").arg(text);
            return QVariant();
        }
        if (match.captured(1) == QLatin1String("-")) {
            *fault = QStringLiteral("Сумата %1 е отрицателна.").arg(text.trimmed());
            return QVariant();
        }
        if (match.captured(3).size() > 2) {
            *fault = AmountDecimalsText;
            return QVariant();
        }
        const double value =
            (match.captured(2) + QLatin1Char('.') + match.captured(3) + QLatin1Char('0'))
                .toDouble();
        const QString printed = dbformat::GeneralFloat(value);
        if (printed.size() > def.PrintWidth) {
            *fault = QStringLiteral("Сумата %1 има %2 знака, а за печат има място за %3.")
                         .arg(printed)
                         .arg(printed.size())
                         .arg(def.PrintWidth);
            return QVariant();
        }
        return value;
    }
    default:
        break;
    }
    if (text.isEmpty())
        return QVariant();
    if (text.size() > def.Size) {
        *fault = QStringLiteral("%1 знака, а полето побира %2.").arg(text.size()).arg(def.Size);
        return QVariant();
    }
    if (const qsizetype bad = dbformat::FirstOutsideWindows1251(text); bad >= 0) {
        const QString character =
            text.at(bad).isHighSurrogate() ? text.mid(bad, 2) : text.mid(bad, 1);
        *fault = QStringLiteral("знакът „%1“ (U+%2) не може да бъде отпечатан: няма го в "
                                "кодовата таблица Windows-1251.")
                     .arg(character)
                     .arg(character.at(0).unicode(), 4, 16, QLatin1Char('0'));
        return QVariant();
    }
    if (IsIbanField(kind, def.Name) && !CheckIBAN(text)) {
        *fault = QStringLiteral("Некоректен IBAN!");
        return QVariant();
    }
    return text;
}

QString KeyOf(const QVariant& date, const QVariant& iban, const QVariant& amount,
              const QVariant& reason) {
    const qint64 cents = amount.isNull() ? -1 : qint64(std::llround(amount.toDouble() * 100));
    return QStringLiteral("%1|%2|%3|%4")
        .arg(date.isNull() ? QString() : date.toDate().toString(Qt::ISODate),
             iban.toString().trimmed())
        .arg(cents)
        .arg(reason.toString());
}

int FieldIndex(TOrderKind kind, const char* name) {
    const auto fields = DataFields(kind);
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (QString::fromLatin1(fields[i].Name)
                .compare(QString::fromLatin1(name), Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

} // namespace

std::optional<TOrderKind> KindFromName(const QString& name) {
    const struct {
        const char* Short;
        TOrderKind Kind;
    } names[] = {{"budget", TOrderKind::PlNarData},
                 {"credit", TOrderKind::KrPrevData},
                 {"debit", TOrderKind::DirDebData}};
    for (const auto& entry : names)
        if (name.compare(QString::fromLatin1(entry.Short), Qt::CaseInsensitive) == 0 ||
            name.compare(QString::fromLatin1(OrderTableName(entry.Kind)), Qt::CaseInsensitive) == 0)
            return entry.Kind;
    return std::nullopt;
}

QString KindNames() {
    return QStringLiteral("budget (PlNarData), credit (KrPrevData), debit (DirDebData)");
}

QByteArray Export(TDataSet& data, TOrderKind kind, const std::vector<TBookmark>& rows, int* count) {
    int written = 0;
    QString out;
    QStringList header;
    std::vector<TField*> fields;
    for (const TOrderField& def : DataFields(kind)) {
        header << FieldLabel(def);
        fields.push_back(data.FieldByName(QString::fromLatin1(def.Name)));
    }
    AppendLine(out, header);
    auto appendCurrent = [&] {
        QStringList values;
        for (const TField* field : fields)
            values << ValueText(*field);
        AppendLine(out, values);
        ++written;
    };
    {
        TDisableControlsGuard<TDataSet> quiet(data);
        TBookmarkGuard back(data);
        if (rows.empty()) {
            for (data.First(); !data.Eof(); data.Next())
                appendCurrent();
        } else {
            for (const TBookmark& row : rows) {
                data.GotoBookmark(row);
                appendCurrent();
            }
        }
    }
    if (count)
        *count = written;
    return QByteArray("\xEF\xBB\xBF") + out.toUtf8();
}

QByteArray ExportTable(TDatabase& database, TOrderKind kind, int* count) {
    TQuery list;
    DefineListQuery(list, kind, &database);
    list.SQL = QStringList{list.SQL.value(0), QString(), QStringLiteral("order by ID")};
    list.Open();
    return Export(list, kind, {}, count);
}

QString FaultsText(const std::vector<TFault>& faults) {
    QStringList lines;
    for (const TFault& fault : faults) {
        QString place = QStringLiteral("ред %1").arg(fault.Line);
        if (fault.Column > 0)
            place += QStringLiteral(", колона %1").arg(fault.Column);
        if (!fault.Field.isEmpty())
            place += QStringLiteral(" („%1“)").arg(fault.Field);
        lines << place + QStringLiteral(": ") + fault.Text;
    }
    return lines.join(QLatin1Char('\n'));
}

TParsed Parse(const QByteArray& bytes, TOrderKind kind) {
    TParsed parsed;
    const QString text = Decode(bytes);
    const std::vector<TRecord> records = SplitRecords(text, Separator(text));
    if (records.empty()) {
        parsed.Faults.push_back({1, 0, QString(), QStringLiteral("файлът е празен.")});
        return parsed;
    }
    // The header: each column to a field (by name, or by label, shared labels in turn).
    const auto fields = DataFields(kind);
    const TRecord& header = records.front();
    std::vector<int> fieldOfColumn;
    std::vector<bool> taken(fields.size(), false);
    if (!header.Fault.isEmpty())
        parsed.Faults.push_back({header.Line, 0, QString(), header.Fault});
    for (const TCell& cell : header.Cells) {
        const QString name = cell.Text.trimmed();
        int found = -1;
        if (name.compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0) {
            fieldOfColumn.push_back(-1); // new orders get their own
            continue;
        }
        for (std::size_t f = 0; f < fields.size() && found < 0; ++f)
            if (name.compare(QString::fromLatin1(fields[f].Name), Qt::CaseInsensitive) == 0)
                found = int(f);
        for (std::size_t f = 0; f < fields.size() && found < 0; ++f)
            if (!taken[f] && name.compare(FieldLabel(fields[f]), Qt::CaseInsensitive) == 0)
                found = int(f);
        if (found < 0) {
            const bool twice = std::any_of(fields.begin(), fields.end(), [&](const TOrderField& d) {
                return name.compare(FieldLabel(d), Qt::CaseInsensitive) == 0 ||
                       name.compare(QString::fromLatin1(d.Name), Qt::CaseInsensitive) == 0;
            });
            parsed.Faults.push_back(
                {header.Line, cell.Column, QString(),
                 twice ? QStringLiteral("колоната „%1“ се среща повече пъти, отколкото има "
                                        "такива полета.")
                             .arg(name)
                       : QStringLiteral("непозната колона „%1“.").arg(name)});
        } else if (taken[std::size_t(found)]) {
            parsed.Faults.push_back({header.Line, cell.Column,
                                     FieldLabel(fields[std::size_t(found)]),
                                     QStringLiteral("полето е дадено в две колони.")});
            found = -2;
        } else {
            taken[std::size_t(found)] = true;
        }
        fieldOfColumn.push_back(found);
    }
    for (std::size_t r = 1; r < records.size(); ++r) {
        const TRecord& record = records[r];
        TRow row;
        row.Line = record.Line;
        row.Values.assign(fields.size(), QVariant());
        const std::size_t before = parsed.Faults.size();
        if (!record.Fault.isEmpty())
            parsed.Faults.push_back({record.Line, 0, QString(), record.Fault});
        if (record.Cells.size() > fieldOfColumn.size())
            parsed.Faults.push_back(
                {record.Line, 0, QString(),
                 QStringLiteral("редът има %1 стойности, а заглавието – %2 колони.")
                     .arg(record.Cells.size())
                     .arg(fieldOfColumn.size())});
        for (std::size_t c = 0; c < record.Cells.size() && c < fieldOfColumn.size(); ++c) {
            const int f = fieldOfColumn[c];
            if (f < 0)
                continue;
            QString fault;
            const TOrderField& def = fields[std::size_t(f)];
            row.Values[std::size_t(f)] = CheckValue(kind, def, record.Cells[c].Text, &fault);
            if (!fault.isEmpty())
                parsed.Faults.push_back({record.Line, int(c) + 1, FieldLabel(def), fault});
        }
        if (parsed.Faults.size() == before)
            parsed.Rows.push_back(std::move(row));
    }
    return parsed;
}

TImportResult Import(TDatabase& database, TOrderKind kind, const QByteArray& bytes,
                     const TKeepDuplicates& keepDuplicates,
                     const std::function<void(int)>& progress) {
    TImportResult result;
    TParsed parsed = Parse(bytes, kind);
    if (!parsed.Faults.empty()) {
        result.Faults = std::move(parsed.Faults);
        return result;
    }
    const auto fields = DataFields(kind);
    const TKeyFields key = KeyFields(kind);
    const int date = FieldIndex(kind, key.Date), iban = FieldIndex(kind, key.Iban),
              amount = FieldIndex(kind, key.Amount), reason = FieldIndex(kind, key.Reason);
    const QString table = QString::fromLatin1(OrderTableName(kind));
    std::set<QString> known;
    TQuery existing;
    existing.Database = &database;
    existing.SQL = QStringList{QStringLiteral("select %1, %2, %3, %4 from %5")
                                   .arg(QString::fromLatin1(key.Date).toUpper(),
                                        QString::fromLatin1(key.Iban).toUpper(),
                                        QString::fromLatin1(key.Amount).toUpper(),
                                        QString::fromLatin1(key.Reason).toUpper(), table)};
    existing.Open();
    for (existing.First(); !existing.Eof(); existing.Next())
        known.insert(KeyOf(existing.FieldByIndex(0)->Value(), existing.FieldByIndex(1)->Value(),
                           existing.FieldByIndex(2)->Value(), existing.FieldByIndex(3)->Value()));
    existing.Close();
    std::vector<const TRow*> adding;
    std::set<const TRow*> repeated;
    for (const TRow& row : parsed.Rows) {
        const QString k = KeyOf(row.Values[std::size_t(date)], row.Values[std::size_t(iban)],
                                row.Values[std::size_t(amount)], row.Values[std::size_t(reason)]);
        if (!known.insert(k).second) {
            result.DuplicateLines.push_back(row.Line);
            repeated.insert(&row);
        }
        adding.push_back(&row);
    }
    if (!result.DuplicateLines.empty() && keepDuplicates && keepDuplicates(result.DuplicateLines))
        result.DuplicateLines.clear();
    else
        adding.erase(std::remove_if(adding.begin(), adding.end(),
                                    [&](const TRow* row) { return repeated.count(row) > 0; }),
                     adding.end());
    if (adding.empty())
        return result;
    QStringList names, marks;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        names << QString::fromLatin1(fields[i].Name).toUpper();
        marks << QStringLiteral("?%1").arg(i + 1);
    }
    const QString insert =
        QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)")
            .arg(table, names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    BackupBeforeBulkWork(database, QStringLiteral("import"));
    TTransaction transaction(database);
    int added = 0;
    for (const TRow* row : adding) {
        database.Execute(insert, row->Values);
        ++added;
        if (progress)
            progress(added);
    }
    transaction.Commit();
    result.Added = added;
    return result;
}

} // namespace ordercsv
