#pragma once
// The dialog "Селекция на видими полета": every visible field of a grid's dataset on the left,
// the fields shown now on the right in column order; the operator moves fields between the
// lists, reorders the right-hand one and confirms, and the grid's columns are rebuilt from it.
#include <QListWidget>

#include "platform/base/Keys.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/Form.h"

class TPanel;
class TdxfColorButton;
class TdxfPictureButton;

// What every list item keeps: the field's index in the dataset and the column width to use
// (-1 when none is known).
struct TFieldData {
    int FieldIndex = -1;
    int Width = -1;
};

// A list of the dialog: multi-select, read-only, dragging its items.
class TChFieldsList : public QListWidget {
    Q_OBJECT
public:
    explicit TChFieldsList(QWidget* parent = nullptr);

    // Key handler: may set key to 0 when it took the key.
    std::function<void(WORD& key, TShiftState shift)> OnKeyDown;
    std::function<void()> OnEnter;
    std::function<void()> OnDblClick;
    // A drop from source at pos (in viewport pixels); OnDragOver says whether source is taken.
    std::function<void(QObject* source, QPoint pos)> OnDragDrop;
    std::function<bool(QObject* source)> OnDragOver;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
};

class TChFieldsComp : public TForm {
    Q_OBJECT
public:
    explicit TChFieldsComp(QWidget* parent = nullptr);
    ~TChFieldsComp() override;
    QString ClassName() const override { return QStringLiteral("TChFieldsComp"); }

    // The grid whose columns are edited (not owned); it must have an open dataset.
    TDBGrid* Grid = nullptr;

    TPanel *Panel1, *Panel3, *Panel4, *Panel5, *Panel6, *Panel7, *Panel9;
    TChFieldsList *ListView1, *ListView2;
    TdxfPictureButton *dxfPictureButton1, *dxfPictureButton2, *dxfPictureButton5,
        *dxfPictureButton6, *dxfPictureButton7, *dxfPictureButton8;
    TdxfColorButton *dxfColorButton1, *dxfColorButton2;

    // Fills both lists from Grid; done once, on the first activation.
    void zaredi_ot_nastroikite();

    // The operations, as the buttons, keys, double clicks and drops run them.
    void AddSelected(int position);
    void AddAll();
    void RemoveSelected();
    void RemoveAll();
    // The selected items of ListView2 inserted at position (counted before they are removed).
    void MoveSelected(int position);
    void MoveUp();
    void MoveDown();
    void ApplyToGrid();

    void dxfPictureButton5Click() { AddSelected(ListView2->count()); }
    void dxfPictureButton1Click() { AddAll(); }
    void dxfPictureButton6Click() { RemoveSelected(); }
    void dxfPictureButton2Click() { RemoveAll(); }
    void dxfPictureButton7Click() { MoveUp(); }
    void dxfPictureButton8Click() { MoveDown(); }
    void dxfColorButton1Click() { ApplyToGrid(); }
    void dxfColorButton2Click() { SetModalResult(mrCancel); }

    void ListView1KeyDown(WORD& key, TShiftState shift);
    void ListView2KeyDown(WORD& key, TShiftState shift);
    // Drops at pos, a point in the target list's viewport.
    void ListView1DragDrop(QObject* source, QPoint pos);
    void ListView2DragDrop(QObject* source, QPoint pos);
    bool ListView1DragOver(QObject* source) const { return source == ListView2; }
    bool ListView2DragOver(QObject* source) const {
        return source == ListView1 || source == ListView2;
    }

    static TFieldData DataOf(const QListWidgetItem* item);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void FormActivate();
    void FormResize();
    void ListViewEnter(QListWidget* list);
    bool Common(WORD& key, TShiftState shift);
    QListWidgetItem* NewItem(const QString& caption, TFieldData data) const;
    bool VisibleHas(int fieldIndex) const;
    std::vector<int> SelectedRows(const QListWidget* list) const;
    // Whether the rows follow each other; when not, says so to the operator.
    bool Contiguous(const std::vector<int>& rows) const;
    void SelectOnly(QListWidget* list, int row);

    bool FFilled = false;
};
