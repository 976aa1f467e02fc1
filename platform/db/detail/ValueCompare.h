#pragma once
// Values of fields: conversion to a field's type, equality and order.
#include <QVariant>

#include "platform/db/FieldType.h"

namespace dbvalue {

// How a value is stored: the kinds of SQLite's storage plus the date.
enum class TStorageKind { skNull, skInteger, skReal, skDate, skText };
TStorageKind StorageKindOf(const QVariant& value);

// A stored value as the field type gives it: QString, QDate, double, qint64 or bool; Null stays
// a null QVariant. Dates are stored as ISO text or as day numbers.
QVariant ToFieldType(const QVariant& stored, TFieldType type);

// Exact equality of a field's value with a searched value, by the field's type.
bool Equal(const QVariant& fieldValue, const QVariant& searched, TFieldType type);

// Order of two values of one field: Null first, then by type (strings by code points).
int Compare(const QVariant& a, const QVariant& b, TFieldType type, bool caseInsensitive = false);

} // namespace dbvalue
