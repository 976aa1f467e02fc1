// paperform_gen FOLDER: draws the pictures of the three paper forms and writes them into FOLDER
// as JPEG files named as their resources (PlNarData.jpg, KrPrevData.jpg, DirDebData.jpg).
#include "tools/paperform_gen/JpegWriter.h"
#include "tools/paperform_gen/PaperFormPainter.h"

#include <QDir>
#include <QGuiApplication>
#include <QTextStream>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTextStream err(stderr);
    if (argc != 2) {
        err << "usage: paperform_gen FOLDER\n";
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!folder.mkpath(QStringLiteral("."))) {
        err << "paperform_gen: cannot create " << folder.path() << "\n";
        return 1;
    }
    using paperforms::TOrderKind;
    for (TOrderKind kind : {TOrderKind::PlNar, TOrderKind::KrPrev, TOrderKind::DirDeb}) {
        const QString resource = QString::fromLatin1(paperforms::PaperForm(kind).PictureName);
        const QString path = folder.filePath(resource.section(QLatin1Char('/'), -1));
        const QImage picture = paperforms::DrawPaperForm(paperforms::PaperFormLayout(kind));
        QString error;
        if (!paperforms::WriteJpeg(picture, path, 90, error)) {
            err << "paperform_gen: " << path << ": " << error << "\n";
            return 1;
        }
    }
    return 0;
}
