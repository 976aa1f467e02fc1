// paperform_look FOLDER: decodes the embedded picture of each paper form and writes it twice into
// FOLDER as PNG: as the edit form shows it (edit boxes in their light green over the picture)
// and with the edit boxes only outlined, to check that no caption hides under a box.
#include "libs/paperforms/PaperForms.h"

#include <QDir>
#include <QGuiApplication>
#include <QPainter>
#include <QTextStream>

namespace {

QImage WithBoxes(const QImage& picture, const paperforms::TPaperForm& form, bool filled) {
    QImage image = picture.convertToFormat(QImage::Format_RGB32);
    QPainter painter(&image);
    QFont font(QStringLiteral("Liberation Mono"));
    font.setPixelSize(12);
    font.setBold(true);
    painter.setFont(font);
    for (const paperforms::TBox& box : form.Boxes) {
        if (filled)
            painter.fillRect(box.Rect(), QColor(192, 220, 192));
        painter.setPen(Qt::red);
        if (filled)
            painter.drawText(box.Rect().adjusted(2, 0, 0, 0), Qt::AlignVCenter,
                             QString::fromLatin1(box.Field));
        else
            painter.drawRect(box.Rect().adjusted(0, 0, -1, -1));
    }
    return image;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTextStream err(stderr);
    if (argc != 2) {
        err << "usage: paperform_look FOLDER\n";
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    folder.mkpath(QStringLiteral("."));
    using paperforms::TOrderKind;
    for (TOrderKind kind :
         {TOrderKind::PlNarData, TOrderKind::KrPrevData, TOrderKind::DirDebData}) {
        const paperforms::TPaperForm& form = paperforms::PaperForm(kind);
        const QImage picture = paperforms::PaperFormPicture(kind);
        const QString name = QString::fromLatin1(form.PictureName).section(QLatin1Char('/'), -1);
        if (picture.isNull()) {
            err << "paperform_look: " << name << " cannot be decoded\n";
            return 1;
        }
        const QString base = folder.filePath(name.section(QLatin1Char('.'), 0, 0));
        if (!WithBoxes(picture, form, true).save(base + QStringLiteral("_edit.png")) ||
            !WithBoxes(picture, form, false).save(base + QStringLiteral("_outlined.png"))) {
            err << "paperform_look: cannot write " << base << "\n";
            return 1;
        }
    }
    return 0;
}
