#pragma once
// The columns of a data grid: each names a field of the grid's dataset and keeps how it is shown.
#include <QColor>
#include <QString>
#include <memory>
#include <vector>

class TDBGrid;
class TDBGridColumns;
class TField;

class TColumn {
public:
    explicit TColumn(TDBGridColumns* collection) : FCollection(collection) {}
    TColumn(const TColumn&) = delete;
    TColumn& operator=(const TColumn&) = delete;

    QString FieldName;
    // The field of the grid's dataset named FieldName (without regard to case); nullptr when the
    // grid has no dataset or the dataset has no such field.
    TField* Field() const;
    // Pixels. Until set: wide enough for the field's display width and the title.
    int Width() const;
    void SetWidth(int width);
    bool WidthAssigned() const { return FWidth >= 0; }
    // The field's display label until set.
    QString TitleCaption() const;
    bool Visible() const { return FVisible; }
    void SetVisible(bool visible);
    // Position in the collection.
    int Index() const;

    QColor Color = Qt::white;     // cell background
    QColor FontColor = Qt::black; // cell text
    int ButtonStyle = 0;          // 0 automatic, 1 ellipsis, 2 none

private:
    TDBGridColumns* FCollection;
    int FWidth = -1;
    QString FTitleCaption;
    bool FVisible = true;
};

class TDBGridColumns {
public:
    explicit TDBGridColumns(TDBGrid* grid) : FGrid(grid) {}
    TDBGridColumns(const TDBGridColumns&) = delete;
    TDBGridColumns& operator=(const TDBGridColumns&) = delete;

    TDBGrid* Grid() const { return FGrid; }
    int Count() const { return int(FItems.size()); }
    TColumn* operator[](int i) const { return FItems.at(std::size_t(i)).get(); }
    // A new column at the end; the collection is then customized.
    TColumn* Add();
    // No columns; the collection follows the dataset's fields again from the next time the
    // dataset opens or changes its layout.
    void Clear();
    // One column per visible field of the dataset, in field order; not customized.
    void RebuildColumns();
    // False while the columns follow the dataset's fields.
    bool Customized() const { return FCustomized; }
    // Moves the column at from to position to (both column indexes); the collection is then
    // customized.
    void Move(int from, int to);
    int IndexOf(const TColumn* column) const;
    // The first column showing the field, or -1.
    int IndexOfField(const TField* field) const;

    // For columns: something that changes the grid's layout changed.
    void Changed();
    // Nested: while an update runs, changes lay the grid out once, when the last update ends.
    void BeginUpdate() { ++FUpdateCount; }
    void EndUpdate();

private:
    TDBGrid* FGrid;
    std::vector<std::unique_ptr<TColumn>> FItems;
    bool FCustomized = false;
    int FUpdateCount = 0;
    bool FChangePending = false;
};

// Holds an update of a grid's columns for as long as it lives.
class TColumnsUpdateGuard {
public:
    explicit TColumnsUpdateGuard(TDBGridColumns& columns) : FColumns(columns) {
        FColumns.BeginUpdate();
    }
    ~TColumnsUpdateGuard() { FColumns.EndUpdate(); }
    TColumnsUpdateGuard(const TColumnsUpdateGuard&) = delete;
    TColumnsUpdateGuard& operator=(const TColumnsUpdateGuard&) = delete;

private:
    TDBGridColumns& FColumns;
};
