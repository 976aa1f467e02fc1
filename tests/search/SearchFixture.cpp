#include "tests/search/SearchFixture.h"

#include <QApplication>
#include <QTest>
#include <QVBoxLayout>

#include "platform/db/Field.h"
#include "tests/support/TestSupport.h"

namespace zorel::test {

std::vector<TPaymentRow> PaymentRows() {
    return {
        {"Иван Петров", 1234.5, QDate(2024, 3, 5), "A1"},    // 1
        {"  мария  ", 10.0, QDate(2024, 3, 6), "B2"},        // 2
        {"ABAB", 234.5, QDate(2023, 12, 31), "C3"},          // 3
        {"CDAB", 0.25, QDate(2024, 1, 15), "D4"},            // 4
        {"ИВАН ГЕОРГИЕВ", 99.999, QDate(2024, 3, 5), "ХЕЙ"}, // 5
        {"3123", 123.0, QDate(2022, 7, 1), "F6"},            // 6
    };
}

TSearchFixture::TSearchFixture(const std::vector<TPaymentRow>& rows) {
    Table.AddFieldDef("Name", TFieldType::ftString, 30);
    Table.AddFieldDef("Amount", TFieldType::ftFloat);
    Table.AddFieldDef("Paid", TFieldType::ftDate);
    Table.AddFieldDef("Code", TFieldType::ftString, 10);
    Table.CreateTable();
    Table.FieldByName("Name")->SetDisplayLabel(QStringLiteral("Име"));
    Table.FieldByName("Amount")->SetDisplayLabel(QStringLiteral("Сума"));
    Table.FieldByName("Amount")->SetDisplayFormat(QStringLiteral("0.00"));
    Table.FieldByName("Paid")->SetDisplayLabel(QStringLiteral("Дата"));
    Table.FieldByName("Paid")->SetDisplayFormat(QStringLiteral("dd MMMM yyyy"));
    Table.FieldByName("Code")->SetDisplayLabel(QStringLiteral("Скрит код"));
    Table.Open();
    Table.DisableControls();
    for (const TPaymentRow& row : rows) {
        Table.Append();
        Table.FieldByName("Name")->SetAsString(QString::fromUtf8(row.Name));
        Table.FieldByName("Amount")->SetAsFloat(row.Amount);
        Table.FieldByName("Paid")->SetAsDate(row.Paid);
        Table.FieldByName("Code")->SetAsString(QString::fromUtf8(row.Code));
        Table.Post();
    }
    Table.First();
    Table.EnableControls();
    Build();
}

TSearchFixture::TSearchFixture(int count) {
    Table.AddFieldDef("Name", TFieldType::ftString, 30);
    Table.AddFieldDef("Amount", TFieldType::ftFloat);
    Table.AddFieldDef("Paid", TFieldType::ftDate);
    Table.AddFieldDef("Code", TFieldType::ftString, 10);
    Table.CreateTable();
    Table.Open();
    Table.DisableControls();
    for (int i = 1; i <= count; ++i) {
        Table.Append();
        Table.FieldByName("Name")->SetAsString(QStringLiteral("Ред %1").arg(i));
        Table.FieldByName("Amount")->SetAsFloat(i * 1.5);
        Table.FieldByName("Paid")->SetAsDate(QDate(2024, 1, 1).addDays(i % 300));
        Table.FieldByName("Code")->SetAsString(QStringLiteral("K%1").arg(i % 1000));
        Table.Post();
    }
    Table.First();
    Table.EnableControls();
    Build();
}

void TSearchFixture::Build() {
    auto* layout = new QVBoxLayout(&Window);
    layout->setContentsMargins(0, 0, 0, 0);
    Bar = new TFindFirstNextAdv(&Window);
    Bar->setObjectName(QStringLiteral("FindFirstNextAdv1"));
    Bar->setFixedSize(260, 24);
    layout->addWidget(Bar);
    Grid = new TKelDBGrid(&Window);
    layout->addWidget(Grid);
    Grid->SetDataSource(&Source);
    Grid->Columns().Clear();
    for (const char* name : {"Name", "Amount", "Paid", "Code"})
        Grid->Columns().Add()->FieldName = QString::fromUtf8(name);
    Grid->Columns()[3]->SetVisible(false);
    Bar->SetDbGrid(Grid);
    Window.resize(520, 320);
    Window.show();
    Window.activateWindow();
    (void)QTest::qWaitForWindowExposed(&Window);
    QApplication::processEvents();
}

TSearchFixture::~TSearchFixture() {
    delete Bar;
    delete Grid; // before the data source and the table
}

void TSearchFixture::Place(int recNo, int columnIndex) {
    Table.SetRecNo(recNo);
    Grid->SetSelectedIndex(columnIndex);
}

void TSearchFixture::Type(const QString& text) {
    Bar->SearchEdit()->clear();
    Bar->SearchEdit()->setFocus();
    TypeText(Bar->SearchEdit(), text);
}

void TSearchFixture::Click(TFindDirection direction) {
    QTest::mouseClick(Bar->Button(direction), Qt::LeftButton);
}

} // namespace zorel::test
