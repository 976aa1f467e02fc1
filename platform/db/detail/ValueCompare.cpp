#include "platform/db/detail/ValueCompare.h"

#include <QDate>

namespace dbvalue {

TStorageKind StorageKindOf(const QVariant& value) {
    if (value.isNull() || !value.isValid())
        return TStorageKind::skNull;
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::Bool:
        return TStorageKind::skInteger;
    case QMetaType::Double:
    case QMetaType::Float:
        return TStorageKind::skReal;
    case QMetaType::QDate:
        return TStorageKind::skDate;
    default:
        return TStorageKind::skText;
    }
}

QVariant ToFieldType(const QVariant& stored, TFieldType type) {
    if (stored.isNull() || !stored.isValid())
        return QVariant();
    switch (type) {
    case TFieldType::ftString:
    case TFieldType::ftMemo:
        return stored.typeId() == QMetaType::QString ? stored : QVariant(stored.toString());
    case TFieldType::ftDate:
        if (stored.typeId() == QMetaType::QDate)
            return stored;
        if (stored.typeId() == QMetaType::QString) {
            const QDate d = QDate::fromString(stored.toString().left(10), Qt::ISODate);
            return d.isValid() ? QVariant(d) : QVariant();
        }
        return QVariant(QDate::fromJulianDay(stored.toLongLong()));
    case TFieldType::ftFloat:
        return stored.typeId() == QMetaType::Double ? stored : QVariant(stored.toDouble());
    case TFieldType::ftInteger:
    case TFieldType::ftAutoInc:
        return stored.typeId() == QMetaType::LongLong ? stored : QVariant(stored.toLongLong());
    case TFieldType::ftBoolean:
        return QVariant(stored.toLongLong() != 0 || stored.toString().toLower() == "true");
    case TFieldType::ftUnknown:
        break;
    }
    return stored;
}

bool Equal(const QVariant& fieldValue, const QVariant& searched, TFieldType type) {
    if (fieldValue.isNull() || searched.isNull())
        return fieldValue.isNull() && searched.isNull();
    return Compare(fieldValue, ToFieldType(searched, type), type) == 0;
}

int Compare(const QVariant& a, const QVariant& b, TFieldType type, bool caseInsensitive) {
    const bool an = a.isNull() || !a.isValid();
    const bool bn = b.isNull() || !b.isValid();
    if (an || bn)
        return an == bn ? 0 : (an ? -1 : 1);
    switch (type) {
    case TFieldType::ftDate: {
        const QDate x = ToFieldType(a, type).toDate(), y = ToFieldType(b, type).toDate();
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    case TFieldType::ftFloat: {
        const double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    case TFieldType::ftInteger:
    case TFieldType::ftAutoInc:
    case TFieldType::ftBoolean: {
        const qint64 x = a.toLongLong(), y = b.toLongLong();
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    default:
        return a.toString().compare(b.toString(),
                                    caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
    }
}

} // namespace dbvalue
