#include "platform/db/Field.h"

#include "platform/db/DataSet.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/Formats.h"
#include "platform/db/detail/ValueCompare.h"

namespace {

QDate ParseDate(const QString& text) {
    static const char* const formats[] = {"dd.MM.yyyy", "d.M.yyyy", "yyyy-MM-dd", "dd.MM.yy",
                                          "d.M.yy",     "ddMMyyyy", "dd/MM/yyyy"};
    for (const char* format : formats) {
        QDate date = QDate::fromString(text, QLatin1String(format));
        if (date.isValid()) {
            if (QString(format).count('y') == 2 && date.year() < 1950)
                date = date.addYears(100);
            return date;
        }
    }
    return QDate();
}

bool ParseFloat(QString text, double& value) {
    text.remove(' ');
    text.replace(',', '.');
    bool ok = false;
    value = text.toDouble(&ok);
    return ok;
}

} // namespace

TField::TField(TDataSet* dataSet, const QString& name, TFieldType type, int size)
    : FDataSet(dataSet), FFieldName(name), FDataType(type), FSize(size) {}

int TField::Index() const {
    return FDataSet ? FDataSet->IndexOfField(this) : -1;
}

bool TField::IsNumeric() const {
    return FDataType == TFieldType::ftFloat || FDataType == TFieldType::ftInteger ||
           FDataType == TFieldType::ftAutoInc;
}

int TField::DisplayWidth() const {
    if (FDisplayWidth > 0)
        return FDisplayWidth;
    switch (FDataType) {
    case TFieldType::ftString:
        return FSize > 0 ? FSize : 20;
    case TFieldType::ftBoolean:
        return 5;
    case TFieldType::ftDate:
        // Room for the longest month name ("септември") in the display format.
        return FDisplayFormat.isEmpty()
                   ? 10
                   : int(dbformat::FormatDate(FDisplayFormat, QDate(2000, 9, 28)).size());
    default:
        return 10;
    }
}

void TField::SetVisible(bool visible) {
    FVisible = visible;
}

void TField::Bind(TFieldType type, int size) {
    if (FDataType == TFieldType::ftUnknown)
        FDataType = type;
    if (FSize == 0)
        FSize = size;
}

QVariant TField::Value() const {
    return FDataSet ? FDataSet->GetFieldValue(this) : QVariant();
}

QString TField::AsString() const {
    return TextOf(FDataType, Value());
}

QString TField::TextOf(TFieldType type, const QVariant& v) {
    if (v.isNull())
        return QString();
    switch (type) {
    case TFieldType::ftDate:
        return v.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    case TFieldType::ftFloat:
        return dbformat::GeneralFloat(v.toDouble());
    case TFieldType::ftBoolean:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return v.toString();
    }
}

QDate TField::AsDate() const {
    return Value().toDate();
}
double TField::AsFloat() const {
    return Value().toDouble();
}
qint64 TField::AsInteger() const {
    return Value().toLongLong();
}
bool TField::AsBoolean() const {
    return Value().toBool();
}

QString TField::DisplayText() const {
    const QVariant v = Value();
    if (v.isNull())
        return QString();
    if (FDataType == TFieldType::ftDate && !FDisplayFormat.isEmpty())
        return dbformat::FormatDate(FDisplayFormat, v.toDate());
    if (FDataType == TFieldType::ftFloat)
        return dbformat::FormatFloat(FDisplayFormat, v.toDouble());
    return AsString();
}

QString TField::Text() const {
    return AsString();
}

void TField::Refuse(const QString& what) const {
    const QString table = FDataSet ? FDataSet->DisplayName() : QString();
    const QString where = table.isEmpty() ? QStringLiteral("Поле %1").arg(FFieldName)
                                          : QStringLiteral("%1, поле %2").arg(table, FFieldName);
    const QString label = DisplayLabel() == FFieldName ? QString() : " (" + DisplayLabel() + ")";
    throw EDatabaseError(where + label + ": " + what);
}

QVariant TField::Coerce(const QVariant& value) const {
    if (value.isNull() || !value.isValid())
        return QVariant();
    switch (FDataType) {
    case TFieldType::ftString:
    case TFieldType::ftMemo: {
        const QString text = value.typeId() == QMetaType::QDate
                                 ? value.toDate().toString("dd.MM.yyyy")
                                 : value.toString();
        if (text.isEmpty())
            return QVariant();
        if (FDataType == TFieldType::ftString && FSize > 0 && text.size() > FSize)
            Refuse(QStringLiteral("стойността „%1“ има %2 знака, а полето побира най-много %3.")
                       .arg(text)
                       .arg(text.size())
                       .arg(FSize));
        if (const qsizetype bad = dbformat::FirstOutsideWindows1251(text); bad >= 0) {
            const char32_t code = text.mid(bad, 2).toUcs4().value(0);
            Refuse(QStringLiteral("знакът „%1“ (U+%2) не може да бъде записан (кодова таблица "
                                  "Windows-1251).")
                       .arg(QString::fromUcs4(&code, 1),
                            QString::number(uint(code), 16).toUpper().rightJustified(4, '0')));
        }
        return text;
    }
    case TFieldType::ftDate: {
        if (value.typeId() == QMetaType::QDate || value.typeId() == QMetaType::QDateTime) {
            const QDate date = value.toDate();
            if (!date.isValid())
                Refuse(QStringLiteral("невалидна дата."));
            return date;
        }
        const QString text = value.toString().trimmed();
        if (text.isEmpty())
            return QVariant();
        const QDate date = ParseDate(text);
        if (!date.isValid())
            Refuse(QStringLiteral("„%1“ не е дата (пример: 15.09.2024).").arg(text));
        return date;
    }
    case TFieldType::ftFloat: {
        if (value.typeId() == QMetaType::QString) {
            const QString text = value.toString().trimmed();
            if (text.isEmpty())
                return QVariant();
            double number = 0;
            if (!ParseFloat(text, number))
                Refuse(QStringLiteral("„%1“ не е число.").arg(text));
            return number;
        }
        bool ok = false;
        const double number = value.toDouble(&ok);
        if (!ok)
            Refuse(QStringLiteral("стойността не е число."));
        return number;
    }
    case TFieldType::ftInteger:
    case TFieldType::ftAutoInc: {
        const QString text = value.toString().trimmed();
        if (value.typeId() == QMetaType::QString && text.isEmpty())
            return QVariant();
        bool ok = false;
        const qint64 number =
            value.typeId() == QMetaType::QString ? text.toLongLong(&ok) : value.toLongLong(&ok);
        if (!ok)
            Refuse(QStringLiteral("„%1“ не е цяло число.").arg(text));
        return number;
    }
    case TFieldType::ftBoolean: {
        if (value.typeId() == QMetaType::QString) {
            const QString text = value.toString().trimmed().toLower();
            if (text.isEmpty())
                return QVariant();
            return text == "true" || text == "1" || text == "да";
        }
        return value.toBool();
    }
    case TFieldType::ftUnknown:
        break;
    }
    return value;
}

void TField::SetValue(const QVariant& value) {
    if (!FDataSet)
        throw EDatabaseError(
            QStringLiteral("Полето %1 не принадлежи на набор от данни.").arg(FFieldName));
    FDataSet->SetFieldValue(this, value);
}

void TField::SetAsString(const QString& text) {
    SetValue(text);
}
