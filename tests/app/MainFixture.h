#pragma once
// A main window started in a fresh application folder, with its message boxes answered.
#include <QApplication>
#include <QElapsedTimer>
#include <QThread>
#include <gtest/gtest.h>
#include <initializer_list>
#include <memory>
#include <utility>

#include "app/Main.h"
#include "platform/ui/Dialogs.h"
#include "tests/support/ServerSchema.h"
#include "tests/support/TestSupport.h"

class MainFixture : public ::testing::Test {
protected:
    using TValues = std::initializer_list<std::pair<const char*, QVariant>>;

    void Start() {
        Window = std::make_unique<TMain>();
        Window->show();
        QApplication::processEvents();
        WaitForReads(*Window);
    }
    // Runs the event loop until the window's lists are read and opened.
    static void WaitForReads(TMain& window) {
        QElapsedTimer waited;
        waited.start();
        while (window.ReadsPending() && waited.elapsed() < 60000) {
            QApplication::processEvents();
            QThread::msleep(1);
        }
        ASSERT_FALSE(window.ReadsPending()) << "the lists are still being read";
    }
    void Stop() {
        Window.reset();
        QApplication::processEvents();
    }
    // Adds an order through a table of its own and returns its ID; the lists are not refreshed.
    int AddOrder(TOrderKind kind, TValues values) {
        TTable table;
        DefineEditTable(table, kind, &Window->Database1);
        table.Open();
        table.Append();
        for (const auto& [name, value] : values)
            table.FieldByName(QString::fromLatin1(name))->SetValue(value);
        table.Post();
        return int(table.FieldByName("ID")->AsInteger());
    }
    // Reopens the three lists as a command would.
    void RefreshLists() {
        Window->RefreshPlNarData(true, 0);
        Window->RefreshKrPrevData(true, 0);
        Window->RefreshDirDebData(true, 0);
    }
    QString DataFolder() const { return Home.Path() + "data"; }

    zorel::test::TTempAppFolder Home;
    TDialogSeam Seam;
    std::unique_ptr<TMain> Window;
};
