#include "libs/merdol/ReportWorkbook.h"

#include <QDir>
#include <vector>
#include <xlsxwriter.h>

#include "libs/merdol/ReportOutput.h"
#include "libs/merdol/ReportTable.h"
#include "platform/db/Field.h"

namespace {

// Frees the workbook when it was not closed.
struct TWorkbookGuard {
    lxw_workbook* Book;
    ~TWorkbookGuard() {
        if (Book)
            workbook_close(Book);
    }
};

QString SheetName(const QString& title) {
    QString name = title.isEmpty() ? QStringLiteral("Справка") : title;
    for (const QChar c : QStringLiteral("[]:*?/\\"))
        name.replace(c, QLatin1Char(' '));
    return name.left(31).trimmed().isEmpty() ? QStringLiteral("Справка") : name.left(31);
}

// A number as the cell shows it: the shown text read back, so that the sheet's sums are the
// report's.
double ShownNumber(const TReportColumn& column) {
    QString shown = TReportTable::CellText(column);
    shown.remove(QLatin1Char(' ')).replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = shown.toDouble(&ok);
    return ok ? value : column.Field->AsFloat();
}

} // namespace

QString ExcelFormat(const QString& displayFormat, bool date) {
    if (date)
        return displayFormat.isEmpty() ? QStringLiteral("dd.mm.yyyy") : displayFormat.toLower();
    return displayFormat.isEmpty() ? QStringLiteral("General") : displayFormat;
}

bool WriteReportWorkbook(const TReportTable& table, const TReportHeading& heading,
                         const QString& fileName, const QString& tempFolder, QString* error,
                         const TReportProgress& progress) {
    auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    TOutputFile output(fileName);
    if (output.Path().isEmpty())
        return fail(output.Error());
    const QByteArray file = QFile::encodeName(output.Path());
    const QByteArray temp = QFile::encodeName(tempFolder);
    lxw_workbook_options options = {};
    options.constant_memory = LXW_TRUE;
    options.tmpdir = tempFolder.isEmpty() ? nullptr : const_cast<char*>(temp.constData());
    TWorkbookGuard guard{workbook_new_opt(file.constData(), &options)};
    if (!guard.Book)
        return fail(QStringLiteral("Файлът %1 не може да бъде създаден.").arg(fileName));
    lxw_workbook* book = guard.Book;
    const QByteArray sheetName = SheetName(heading.TitleLine()).toUtf8();
    lxw_worksheet* sheet = workbook_add_worksheet(book, sheetName.constData());
    lxw_format* header = workbook_add_format(book);
    format_set_bold(header);
    format_set_bg_color(header, 0xE6E6E6);
    format_set_border(header, LXW_BORDER_THIN);
    lxw_format* bold = workbook_add_format(book);
    format_set_bold(bold);
    lxw_format* titleFormat = workbook_add_format(book);
    format_set_bold(titleFormat);
    format_set_font_size(titleFormat, 13);

    const auto& columns = table.Columns();
    std::vector<lxw_format*> formats;
    std::vector<lxw_format*> totalFormats;
    for (std::size_t c = 0; c < columns.size(); ++c) {
        const TReportColumn& column = columns[c];
        lxw_format* format = nullptr;
        lxw_format* total = bold;
        if (column.Kind == TReportColumn::Number || column.Kind == TReportColumn::Date) {
            const QByteArray pattern =
                ExcelFormat(column.Format, column.Kind == TReportColumn::Date).toUtf8();
            format = workbook_add_format(book);
            format_set_num_format(format, pattern.constData());
            total = workbook_add_format(book);
            format_set_num_format(total, pattern.constData());
            format_set_bold(total);
        }
        formats.push_back(format);
        totalFormats.push_back(total);
        worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), std::min(80, column.Width + 2),
                             nullptr);
    }
    // The heading above the table, then the header row, frozen.
    worksheet_write_string(sheet, 0, 0, heading.TitleLine().toUtf8().constData(), titleFormat);
    lxw_row_t row = 1;
    for (const QString& line : heading.Lines())
        worksheet_write_string(sheet, row++, 0, line.toUtf8().constData(), nullptr);
    const lxw_row_t headerRow = ++row;
    worksheet_freeze_panes(sheet, headerRow + 1, 0);
    for (std::size_t c = 0; c < columns.size(); ++c)
        worksheet_write_string(sheet, headerRow, lxw_col_t(c),
                               columns[c].Label.toUtf8().constData(), header);
    row = headerRow + 1;
    const int total = table.RecordCount();
    TReportTotals totals(columns);
    const bool complete = table.ForEachRecord([&](int index) {
        for (std::size_t c = 0; c < columns.size(); ++c) {
            const TReportColumn& column = columns[c];
            TField* field = column.Field;
            if (field->IsNull())
                continue;
            const lxw_col_t col = lxw_col_t(c);
            switch (column.Kind) {
            case TReportColumn::Number:
            case TReportColumn::Integer:
                worksheet_write_number(sheet, row, col, ShownNumber(column), formats[c]);
                break;
            case TReportColumn::Date: {
                const QDate d = field->AsDate();
                lxw_datetime when = {d.year(), d.month(), d.day(), 0, 0, 0};
                worksheet_write_datetime(sheet, row, col, &when, formats[c]);
                break;
            }
            case TReportColumn::Text:
                worksheet_write_string(
                    sheet, row, col, TReportTable::CellText(column).toUtf8().constData(), nullptr);
                break;
            }
        }
        totals.Add(table.Currency(),
                   [&](int c) { return TReportTable::CellText(columns[std::size_t(c)]); });
        ++row;
        return !progress || index % 512 != 0 || progress(index, total);
    });
    if (!complete)
        return fail(QStringLiteral("Записът е спрян."));
    // A total line per currency: with one currency a sum over the column (its value the exact
    // sum), with several the exact sums of each.
    const lxw_row_t firstRow = headerRow + 1, lastRow = row - 1;
    std::vector<TReportTotals::TLine> lines = totals.Lines();
    if (lines.empty())
        lines.push_back({QString(), 0, std::vector<TDecimalSum>(columns.size())});
    for (const TReportTotals::TLine& line : lines) {
        const QByteArray caption = TReportTotals::Caption(QStringLiteral("Общо"), line).toUtf8();
        worksheet_write_string(sheet, row, lxw_col_t(table.KeyColumn()), caption.constData(), bold);
        for (std::size_t c = 0; c < columns.size(); ++c) {
            if (!columns[c].Total)
                continue;
            const double sum = totals.Text(line, int(c)).replace(',', '.').toDouble();
            if (lines.size() == 1 && row > firstRow) {
                char from[32], to[32];
                lxw_rowcol_to_cell(from, firstRow, lxw_col_t(c));
                lxw_rowcol_to_cell(to, lastRow, lxw_col_t(c));
                const QByteArray formula = QStringLiteral("=SUM(%1:%2)")
                                               .arg(QLatin1String(from), QLatin1String(to))
                                               .toLatin1();
                worksheet_write_formula_num(sheet, row, lxw_col_t(c), formula.constData(),
                                            totalFormats[c], sum);
            } else {
                worksheet_write_number(sheet, row, lxw_col_t(c), sum, totalFormats[c]);
            }
        }
        ++row;
    }
    const lxw_error result = workbook_close(book);
    guard.Book = nullptr;
    if (result != LXW_NO_ERROR)
        return fail(QStringLiteral("Файлът %1 не може да бъде записан: %2.")
                        .arg(fileName, QString::fromUtf8(lxw_strerror(result))));
    if (!output.Commit())
        return fail(output.Error());
    return true;
}
