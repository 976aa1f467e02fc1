#include "libs/paperforms/PaperForms.h"
#include "platform/base/JpegCodec.h"

#include <QFile>

// The pictures are Qt resources compiled into this static library: registered by hand, since
// nothing else refers to their object file.
static void InitPaperFormPictures() {
    Q_INIT_RESOURCE(PaperFormPictures);
}

namespace paperforms {

QImage PaperFormPicture(TOrderKind kind) {
    static const bool registered = (InitPaperFormPictures(), true);
    (void)registered;
    QFile file(QString::fromLatin1(PaperForm(kind).PictureName));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return DecodeJpeg(file.readAll());
}

} // namespace paperforms
