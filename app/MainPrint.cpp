// Printing: the job file "ZOREL.txt" and the hand-off to the printing library.
#include <QDir>
#include <QFile>

#include "app/Main.h"
#include "components/grid/KelDBGrid.h"
#include "platform/base/Error.h"
#include "platform/db/Formats.h"
#include "platform/os/DynamicLibrary.h"
#include "platform/ui/Guards.h"
#include "platform/ui/SpinEdit.h"

namespace {

QString ValueText(const TField& field) {
    if (field.DataType() == TFieldType::ftDate && !field.IsNull())
        return dbformat::FormatDate(field.DisplayFormat(), field.AsDate());
    return field.AsString().trimmed();
}

} // namespace

void TMain::FlatBtn2Click(QObject*) {
    WriteJobFile();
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

void TMain::WriteJobFile() {
    TPage& page = ActivePage();
    TQuery& list = *page.List;
    QStringList lines;
    TBookmarkGuard back(list);

    QString header = QString::fromLatin1(page.KindCode) + ';';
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
    if (marked.Count() > 0) {
        TCursorGuard hourglass;
        TDisableControlsGuard<TDataSet> quiet(list);
        for (int i = 0; i < marked.Count(); ++i) {
            list.GotoBookmark(marked.Items(i));
            WriteJobLine(lines, list);
        }
    } else {
        WriteJobLine(lines, list);
    }

    QByteArray bytes;
    for (const QString& line : lines)
        bytes += dbformat::ToWindows1251(line) + "\r\n";
    QFile file(QString::fromLatin1(JobFileName));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(bytes) != bytes.size() || !file.flush())
        throw EError(
            QStringLiteral("Файлът за печат %1 не може да бъде записан в %2: %3")
                .arg(QString::fromLatin1(JobFileName), QDir::currentPath(), file.errorString()));
}

void TMain::WriteJobLine(QStringList& lines, const TQuery& list) const {
    QString line;
    for (int i = 1; i < list.FieldCount(); ++i) {
        const TField& field = *list.FieldByIndex(i);
        const QString text = list.IsEmpty() ? QString() : ValueText(field);
        line += text;
        const int pad = field.Tag() + 1 - int(text.size());
        if (pad > 0)
            line += QString(pad, ' ');
    }
    lines << line;
}
