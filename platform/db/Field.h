#pragma once
// A column of a dataset: its definition, its display settings and typed access to the value of
// the dataset's active record.
#include <QDate>
#include <QString>
#include <QVariant>
#include <functional>

#include "platform/db/FieldType.h"

class TDataSet;

// A field definition: what a table is created from and what a memory table is built of.
struct TFieldDef {
    QString Name;
    TFieldType DataType = TFieldType::ftString;
    int Size = 0; // characters, for strings
    bool Required = false;
};

class TField {
public:
    TField(TDataSet* dataSet, const QString& name, TFieldType type, int size = 0);
    TField(const TField&) = delete;
    TField& operator=(const TField&) = delete;

    TDataSet* DataSet() const { return FDataSet; }
    QString FieldName() const { return FFieldName; }
    QString FullName() const { return FFieldName; }
    TFieldType DataType() const { return FDataType; }
    int Size() const { return FSize; }
    int Index() const;
    bool IsNumeric() const;

    QString DisplayLabel() const { return FDisplayLabel.isEmpty() ? FFieldName : FDisplayLabel; }
    void SetDisplayLabel(const QString& label) { FDisplayLabel = label; }
    QString DisplayFormat() const { return FDisplayFormat; }
    void SetDisplayFormat(const QString& format) { FDisplayFormat = format; }
    int DisplayWidth() const;
    void SetDisplayWidth(int width) { FDisplayWidth = width; }
    bool Visible() const { return FVisible; }
    void SetVisible(bool visible);
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool readOnly) { FReadOnly = readOnly; }
    int Tag() const { return FTag; }
    void SetTag(int tag) { FTag = tag; }

    TFieldKind FieldKind() const { return FFieldKind; }
    void SetFieldKind(TFieldKind kind) { FFieldKind = kind; }
    bool Calculated() const { return FFieldKind == TFieldKind::fkCalculated; }
    bool Lookup() const { return FFieldKind == TFieldKind::fkLookup; }
    // Lookup: the value of LookupResultField in the record of LookupDataSet whose
    // LookupKeyFields equals this dataset's KeyFields.
    QString KeyFields;
    TDataSet* LookupDataSet = nullptr;
    QString LookupKeyFields;
    QString LookupResultField;

    // Runs before a value is assigned, with the value converted to the field's type; an
    // exception it throws refuses the value and the field keeps the one it had.
    std::function<void(const TField& sender, const QVariant& value)> OnValidate;
    // Runs after a value was assigned to the field.
    std::function<void(TField* sender)> OnChange;

    // The value of the active record: a null QVariant for Null, else QString, QDate, double,
    // qint64 or bool by the field's type.
    QVariant Value() const;
    bool IsNull() const { return Value().isNull(); }
    QString AsString() const; // dates as dd.MM.yyyy, numbers in the general form
    // A value of a field of the type as AsString gives it; safe on any thread.
    static QString TextOf(TFieldType type, const QVariant& value);
    QDate AsDate() const;
    double AsFloat() const;
    qint64 AsInteger() const;
    bool AsBoolean() const;
    // The value in its display format (the grid shows this).
    QString DisplayText() const;
    // The value as an editor shows it: like DisplayText, but numbers in the general form.
    QString Text() const;

    // Assignments: only while the dataset edits or inserts (or computes calculated fields).
    // A string longer than Size, or with a character Windows-1251 lacks, is refused with
    // EDatabaseError naming the table and the field.
    void SetValue(const QVariant& value);
    void SetAsString(const QString& text); // parsed by the field's type; bad text is refused
    void SetAsDate(const QDate& date) { SetValue(date); }
    void SetAsFloat(double value) { SetValue(value); }
    void SetAsInteger(qint64 value) { SetValue(value); }
    void SetText(const QString& text) { SetAsString(text); }
    void Clear() { SetValue(QVariant()); }

    // A value converted to this field's type and checked; throws EDatabaseError when refused.
    QVariant Coerce(const QVariant& value) const;
    // Throws EDatabaseError naming the table and the field (and its label), then what.
    [[noreturn]] void Refuse(const QString& what) const;
    // Binding to the dataset's result column; -1 for calculated and lookup fields.
    int FieldNo() const { return FFieldNo; }
    void SetFieldNo(int column) { FFieldNo = column; }
    // The type and size of the bound column, taken when the field was declared unknown.
    void Bind(TFieldType type, int size);

private:
    TDataSet* FDataSet;
    QString FFieldName;
    TFieldType FDataType;
    int FSize;
    QString FDisplayLabel;
    QString FDisplayFormat;
    int FDisplayWidth = 0;
    bool FVisible = true;
    bool FReadOnly = false;
    int FTag = 0;
    TFieldKind FFieldKind = TFieldKind::fkData;
    int FFieldNo = -1;
};
