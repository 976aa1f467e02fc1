#include "libs/merdol/ReportDocument.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentWriter>
#include <QTextTable>

#include "libs/merdol/ReportTable.h"

namespace {

QTextCharFormat Bold(double pointSize) {
    QTextCharFormat format;
    format.setFontFamilies({QStringLiteral("Liberation Sans")});
    format.setFontPointSize(pointSize);
    format.setFontWeight(QFont::Bold);
    return format;
}

QTextCharFormat Plain() {
    QTextCharFormat format;
    format.setFontFamilies({QStringLiteral("Liberation Sans")});
    format.setFontPointSize(9);
    return format;
}

} // namespace

bool WriteReportDocument(const TReportTable& table, const QString& topText, const QString& downText,
                         const QString& fileName, QString* error) {
    QTextDocument document;
    QTextCursor cursor(&document);
    if (!topText.isEmpty()) {
        QTextBlockFormat centred;
        centred.setAlignment(Qt::AlignHCenter);
        cursor.setBlockFormat(centred);
        cursor.insertText(topText, Bold(13));
        cursor.insertBlock(QTextBlockFormat());
    }
    const auto& columns = table.Columns();
    int rows = 1;
    table.ForEachRecord([&](int) { ++rows; });
    const bool totals = table.HasTotals();
    QTextTableFormat format;
    format.setHeaderRowCount(1);
    format.setCellPadding(2);
    format.setCellSpacing(0);
    format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    QList<QTextLength> widths;
    const double all = std::max(1, table.TotalWidth());
    for (const TReportColumn& column : columns)
        widths << QTextLength(QTextLength::PercentageLength, 100.0 * column.Width / all);
    format.setColumnWidthConstraints(widths);
    QTextTable* grid =
        cursor.insertTable(rows + (totals ? 1 : 0), std::max(1, int(columns.size())), format);
    auto put = [&](int row, int col, const QString& text, const QTextCharFormat& chars) {
        QTextCursor cell = grid->cellAt(row, col).firstCursorPosition();
        QTextBlockFormat block;
        block.setAlignment(columns[std::size_t(col)].Right ? Qt::AlignRight : Qt::AlignLeft);
        cell.setBlockFormat(block);
        cell.insertText(text, chars);
    };
    for (std::size_t c = 0; c < columns.size(); ++c)
        put(0, int(c), columns[c].Label, Bold(9));
    table.ForEachRecord([&](int index) {
        for (std::size_t c = 0; c < columns.size(); ++c)
            put(index + 1, int(c), TReportTable::CellText(columns[c]), Plain());
    });
    if (totals) {
        const std::vector<double> sums = table.Totals();
        for (std::size_t c = 0; c < columns.size(); ++c) {
            const QString text = columns[c].Total ? TReportTable::TotalText(columns[c], sums[c])
                                 : c == 0         ? QStringLiteral("Общо")
                                                  : QString();
            put(rows, int(c), text, Bold(9));
        }
    }
    if (!downText.isEmpty()) {
        cursor.movePosition(QTextCursor::End);
        cursor.insertBlock();
        cursor.insertText(downText, Plain());
    }
    QTextDocumentWriter writer(fileName, "odf");
    if (!writer.write(&document)) {
        if (error)
            *error = writer.device() ? writer.device()->errorString() : QString();
        return false;
    }
    return true;
}
