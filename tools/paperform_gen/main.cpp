// paperform_gen FOLDER: draws the pictures of the three paper forms and writes them into FOLDER
// as JPEG files named as their resources (PlNarData.jpg, KrPrevData.jpg, DirDebData.jpg).
#include "libs/paperforms/PaperFormPainter.h"
#include "platform/base/JpegCodec.h"

#include <QDir>
#include <QGuiApplication>
#include <QSaveFile>
#include <QTextStream>

namespace {

// Writes the picture as a JPEG file of quality 90; on failure the file is left as it was and
// the message is in error.
bool WritePicture(const QImage& picture, const QString& path, QString& error) {
    const QByteArray bytes = EncodeJpeg(picture, 90, &error);
    if (bytes.isEmpty())
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        error = file.errorString();
        return false;
    }
    return true;
}

} // namespace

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
    for (TOrderKind kind :
         {TOrderKind::PlNarData, TOrderKind::KrPrevData, TOrderKind::DirDebData}) {
        const QString resource = QString::fromLatin1(paperforms::PaperForm(kind).PictureName);
        const QString path = folder.filePath(resource.section(QLatin1Char('/'), -1));
        const QImage picture = paperforms::DrawPaperForm(paperforms::PaperFormLayout(kind));
        QString error;
        if (!WritePicture(picture, path, error)) {
            err << "paperform_gen: " << path << ": " << error << "\n";
            return 1;
        }
    }
    return 0;
}
