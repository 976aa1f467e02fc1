#pragma once
// A shown window with a search bar over a grid of a small memory table of payments.
#include <QWidget>
#include <memory>

#include "components/grid/KelDBGrid.h"
#include "components/search/FindFirstNextAdv.h"
#include "platform/db/DataSource.h"
#include "platform/db/MemTable.h"

namespace zorel::test {

// Columns: Name (string), Amount (float, "0.00"), Paid (date), Code (string, invisible column).
struct TPaymentRow {
    const char* Name;
    double Amount;
    QDate Paid;
    const char* Code;
};

class TSearchFixture {
public:
    explicit TSearchFixture(const std::vector<TPaymentRow>& rows);
    // Rows "Ред 1" .. "Ред count", amounts i * 1.5, for long searches.
    explicit TSearchFixture(int count);
    ~TSearchFixture();

    QWidget Window;
    TkbmMemTable Table;
    TDataSource Source{&Table};
    TKelDBGrid* Grid = nullptr;
    TFindFirstNextAdv* Bar = nullptr;

    // Puts the cursor on a record number and a column index.
    void Place(int recNo, int columnIndex);
    // Types the search text into the bar's edit box, as the operator does.
    void Type(const QString& text);
    // A left click on one of the bar's buttons.
    void Click(TFindDirection direction);

private:
    void Build();
};

// The rows every search test starts from.
std::vector<TPaymentRow> PaymentRows();

} // namespace zorel::test
