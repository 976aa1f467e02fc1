#pragma once
// TGridFilter: the borderless quick-filter popup of a grid. Every change of its edit box filters
// the grid's rows; it closes on Escape or when it loses activation, and frees itself when it
// closes. The filter stays in force after it has closed.
#include <QPointer>

#include "components/grid/GridPopup.h"

class QLabel;
class QLineEdit;
class TKelDBGrid;
class TPanel;

class TGridFilter : public TGridPopup {
    Q_OBJECT
public:
    // Client area 274 x 71, centred on the screen, the edit box empty; becomes the open filter
    // form.
    explicit TGridFilter(TKelDBGrid* grid, QWidget* parent = nullptr);
    ~TGridFilter() override;
    QString ClassName() const override { return QStringLiteral("TGridFilter"); }

    // The open filter form, nullptr when none is open.
    static TGridFilter* Current();

    TPanel* Panel1;
    QLabel* Label1; // "Филтър"
    QLineEdit* Edit1;

private:
    void Edit1Change();
    void FormClose(TCloseAction& action);

    QPointer<TKelDBGrid> FGrid;
};
