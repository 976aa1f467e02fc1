#pragma once
// The visible-fields chooser: runs the dialog "Селекция на видими полета" for one grid.
#include <QObject>

class TDBGrid;

class TFieldsChoise : public QObject {
    Q_OBJECT
public:
    explicit TFieldsChoise(QObject* owner = nullptr) : QObject(owner) {}

    // Shows the dialog modally for grid and frees it afterwards, also when showing fails. When
    // the operator confirmed, the grid's columns have been rebuilt.
    void Execute(TDBGrid* grid);
};
