// Printing: the job file "ZOREL.txt" and the hand-off to the printing library.
#include <QDir>
#include <QFile>
#include <QTemporaryFile>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "app/Main.h"
#include "components/grid/KelDBGrid.h"
#include "libs/paperforms/SheetFit.h"
#include "platform/base/Error.h"
#include "platform/base/ReplaceFile.h"
#include "platform/db/Formats.h"
#include "platform/os/DynamicLibrary.h"
#include "platform/ui/Guards.h"
#include "platform/ui/SpinEdit.h"

namespace {

// The fields of the list's current order whose printed text is longer than its print width.
QStringList OverlongFields(const TQuery& list) {
    QStringList fields;
    for (int i = 1; i < list.FieldCount(); ++i) {
        const TField& field = *list.FieldByIndex(i);
        const QString text = PrintText(field);
        if (text.size() > field.Tag())
            fields << QStringLiteral("„%1“ (%2, %3 знака, място за %4)")
                          .arg(field.DisplayLabel(), field.FieldName())
                          .arg(text.size())
                          .arg(field.Tag());
    }
    return fields;
}

} // namespace

void TMain::PreparePrintSettings() {
    SpinEdit5->SetWholeNumbers(1, MaxCopies);
    for (TSpinEdit* spin : {SpinEdit2, SpinEdit4})
        spin->OnChange = [this](QObject*) { FollowPrintBounds(); };
    for (TSpinEdit* spin : {SpinEdit5, SpinEdit6})
        spin->OnRefuse = [this](TSpinEdit* sender, const QString& refused) {
            const QString why = sender == SpinEdit6
                                    ? QStringLiteral(" (толкова бланки се побират на лист A4 с "
                                                     "тези „Отгоре“ и „Мащаб Y“)")
                                    : QString();
            ShowNotice(QStringLiteral("„%1“ приема само цели числа от %2 до %3%4; „%5“ не е "
                                      "прието.")
                           .arg(sender->accessibleName())
                           .arg(sender->MinValue())
                           .arg(sender->MaxValue())
                           .arg(why, refused));
        };
    FollowPrintBounds();
}

void TMain::FollowPrintBounds() {
    if (!PageControl1 || !SpinEdit6)
        return;
    bool topOk = false, scaleOk = false;
    const int top = SpinEdit2->Text().trimmed().toInt(&topOk);
    const int scaleY = SpinEdit4->Text().trimmed().toInt(&scaleOk);
    // Settings that are not numbers are the printing library's to refuse; no bound from them.
    const int fit =
        topOk && scaleOk
            ? paperforms::FormsThatFit(paperforms::PaperForm(ActivePage().Kind), top, scaleY)
            : MaxCopies;
    SpinEdit6->SetWholeNumbers(1, std::clamp(fit, 1, MaxCopies));
}

void TMain::FlatBtn2Click(QObject*) {
    if (!WriteJobFile())
        return;
    TDynamicLibrary library;
    if (!library.Load(PrintLibraryName)) {
        MessageDlg(
            QStringLiteral("Библиотеката за печат %1 не може да бъде заредена (%2). Нищо не е "
                           "отпечатано.")
                .arg(PrintLibraryName, library.ErrorText()),
            mtError, mbOK);
        return;
    }
    using TPrintStandartTovrak = void (*)(const char*);
    auto print = library.Function<TPrintStandartTovrak>(PrintEntryPoint);
    if (!print) {
        MessageDlg(
            QStringLiteral("Библиотеката за печат %1 няма входна точка %2. Нищо не е отпечатано.")
                .arg(PrintLibraryName, QString::fromLatin1(PrintEntryPoint)),
            mtError, mbOK);
        return;
    }
    print(JobFileName);
}

bool TMain::WriteJobFile() {
    TPage& page = ActivePage();
    TQuery& list = *page.List;
    QStringList lines;
    TBookmarkGuard back(list);

    QString header = QString::number(paperforms::PaperForm(page.Kind).JobCode) + ';';
    for (TSpinEdit* spin : {SpinEdit1, SpinEdit2, SpinEdit3, SpinEdit4, SpinEdit5, SpinEdit6})
        header += spin->Text() + ';';
    lines << header;

    QString layout;
    int start = 1;
    for (int i = 1; i < list.FieldCount(); ++i) {
        const TField* field = list.FieldByIndex(i);
        layout += QStringLiteral("%1(%2,%3);").arg(field->FieldName()).arg(start).arg(field->Tag());
        start += field->Tag() + 1;
    }
    lines << layout;

    TBookmarkList& marked = page.Grid->SelectedRows();
    marked.Refresh();
    QStringList faults;
    const auto writeCurrent = [&] {
        if (!list.IsEmpty())
            if (const QStringList fields = OverlongFields(list); !fields.isEmpty())
                faults << QStringLiteral("№ %1 (%2): %3")
                              .arg(CurrentID(list))
                              .arg(list.FieldByName(QStringLiteral("F4"))->AsString(),
                                   fields.join(QStringLiteral(", ")));
        WriteJobLine(lines, list);
    };
    if (marked.Count() > 0) {
        TCursorGuard hourglass;
        TDisableControlsGuard<TDataSet> quiet(list);
        for (int i = 0; i < marked.Count(); ++i) {
            list.GotoBookmark(marked.Items(i));
            writeCurrent();
        }
    } else {
        writeCurrent();
    }
    if (!faults.isEmpty()) {
        MessageDlg(QStringLiteral("Стойности на тези нареждания са по-дълги от мястото им на "
                                  "бланката:\n%1\nПоправете ги и печатайте отново. Нищо не е "
                                  "отпечатано.")
                       .arg(faults.join(QChar('\n'))),
                   mtError, mbOK);
        return false;
    }

    QByteArray bytes;
    for (const QString& line : lines)
        bytes += dbformat::ToWindows1251(line) + "\r\n";
    const QString fileName = QString::fromLatin1(JobFileName);
    if (const QString error = WriteFileReplacing(fileName, bytes); !error.isEmpty())
        throw EError(QStringLiteral("Файлът за печат %1 не може да бъде записан в %2: %3")
                         .arg(fileName, QDir::currentPath(), error));
    return true;
}

void TMain::WriteJobLine(QStringList& lines, const TQuery& list) const {
    QString line;
    for (int i = 1; i < list.FieldCount(); ++i) {
        const TField& field = *list.FieldByIndex(i);
        const QString text = list.IsEmpty() ? QString() : PrintText(field);
        line += text;
        const int pad = field.Tag() + 1 - int(text.size());
        if (pad > 0)
            line += QString(pad, ' ');
    }
    lines << line;
}
