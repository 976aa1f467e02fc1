#include "libs/paradox/ParadoxTable.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <iconv.h>
#include <mutex>
// pxlib declares its functions without C linkage.
extern "C" {
#include <paradox.h>
}
#include <sys/stat.h>

namespace paradox {
namespace {

// Paradox keeps a date as days since 1 January of the year 1; pxlib converts Julian day numbers.
constexpr long ParadoxDayToJulian = 1721425;

void Boot() {
    static std::once_flag booted;
    std::call_once(booted, [] { PX_boot(); });
}

QString FileName(const QString& path) {
    return QFileInfo(path).fileName();
}

// The file beside path whose name, without regard to case, is its base name + extension.
QString Beside(const QString& path, const QString& extension) {
    const QFileInfo info(path);
    const QString wanted = info.completeBaseName() + extension;
    const QStringList names = info.dir().entryList(QDir::Files);
    for (const QString& name : names)
        if (name.compare(wanted, Qt::CaseInsensitive) == 0)
            return info.dir().filePath(name);
    return QString();
}

TColumnKind KindOf(int type) {
    switch (type) {
    case pxfAlpha:
        return TColumnKind::Text;
    case pxfDate:
        return TColumnKind::Date;
    case pxfNumber:
    case pxfCurrency:
    case pxfBCD:
        return TColumnKind::Number;
    case pxfShort:
    case pxfLong:
    case pxfAutoInc:
        return TColumnKind::Integer;
    case pxfLogical:
        return TColumnKind::Logical;
    case pxfMemoBLOb:
    case pxfFmtMemoBLOb:
        return TColumnKind::Memo;
    default:
        return TColumnKind::Other;
    }
}

} // namespace

QString FieldTypeName(int typeCode) {
    switch (typeCode) {
    case pxfAlpha:
        return QStringLiteral("Alpha");
    case pxfDate:
        return QStringLiteral("Date");
    case pxfShort:
        return QStringLiteral("Short");
    case pxfLong:
        return QStringLiteral("Long");
    case pxfCurrency:
        return QStringLiteral("Currency");
    case pxfNumber:
        return QStringLiteral("Number");
    case pxfLogical:
        return QStringLiteral("Logical");
    case pxfMemoBLOb:
        return QStringLiteral("Memo");
    case pxfBLOb:
        return QStringLiteral("Binary");
    case pxfFmtMemoBLOb:
        return QStringLiteral("Formatted memo");
    case pxfOLE:
        return QStringLiteral("OLE");
    case pxfGraphic:
        return QStringLiteral("Graphic");
    case pxfTime:
        return QStringLiteral("Time");
    case pxfTimestamp:
        return QStringLiteral("Timestamp");
    case pxfAutoInc:
        return QStringLiteral("Autoincrement");
    case pxfBCD:
        return QStringLiteral("BCD");
    case pxfBytes:
        return QStringLiteral("Bytes");
    default:
        return QStringLiteral("тип %1").arg(typeCode);
    }
}

struct TParadoxTable::TState {
    QString Path;
    pxdoc_t* Doc = nullptr;
    iconv_t Converter = iconv_t(-1);
    QString LastError; // pxlib's last complaint
    std::vector<int> Offsets;
    QByteArray Buffer;
    QFile Blob; // the memo fields' file, read here: pxlib's own reading overruns its stack

    // The memo of field bytes (its last 10 bytes point into the blob file); empty for none.
    QByteArray Memo(const char* data, int len, const QString& field, int record);

    ~TState() {
        if (Doc) {
            PX_close(Doc);
            PX_delete(Doc);
        }
        if (Converter != iconv_t(-1))
            iconv_close(Converter);
    }

    [[noreturn]] void Fail(const QString& what) const {
        throw EParadoxError(QStringLiteral("%1: %2").arg(FileName(Path), what));
    }

    // Bytes of the table's code page as text; a byte the code page lacks fails.
    QString Text(const char* bytes, std::size_t size) {
        while (size > 0 && bytes[size - 1] == '\0')
            --size;
        QByteArray out(int(size * 4 + 4), Qt::Uninitialized);
        char* in = const_cast<char*>(bytes);
        std::size_t inLeft = size;
        char* to = out.data();
        std::size_t outLeft = std::size_t(out.size());
        iconv(Converter, nullptr, nullptr, nullptr, nullptr);
        if (iconv(Converter, &in, &inLeft, &to, &outLeft) == std::size_t(-1))
            Fail(QStringLiteral("текст с байт 0x%1, който кодовата таблица не познава")
                     .arg(unsigned(static_cast<unsigned char>(*in)), 2, 16, QLatin1Char('0')));
        out.truncate(int(to - out.data()));
        return QString::fromUtf8(out);
    }
};

namespace {

quint32 Le32(const char* p) {
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    return quint32(u[0]) | quint32(u[1]) << 8 | quint32(u[2]) << 16 | quint32(u[3]) << 24;
}

} // namespace

QByteArray TParadoxTable::TState::Memo(const char* data, int len, const QString& field,
                                       int record) {
    const int leader = len - 10;
    if (leader < 0)
        return QByteArray();
    const quint32 size = Le32(data + leader + 4);
    if (size == 0)
        return QByteArray();
    if (size <= quint32(leader))
        return QByteArray(data, int(size));
    const quint32 pointer = Le32(data + leader);
    const qint64 offset = pointer & 0xffffff00u;
    const int entry = int(pointer & 0xffu);
    auto fail = [&] {
        Fail(QStringLiteral("дългият текст на поле %1 в запис %2 не е намерен във файла %3")
                 .arg(field)
                 .arg(record + 1)
                 .arg(FileName(Blob.fileName())));
    };
    if (offset == 0 || offset + 12 > Blob.size() || !Blob.seek(offset))
        fail();
    const QByteArray head = Blob.read(12);
    qint64 start = 0;
    if (head.size() == 12 && head[0] == 2 && entry == 0xff && Le32(head.constData() + 3) == size) {
        start = offset + 9;
    } else if (head.size() == 12 && head[0] == 3 && entry < 64) {
        if (!Blob.seek(offset + 12 + entry * 5))
            fail();
        const QByteArray slot = Blob.read(5);
        if (slot.size() != 5 || (int(static_cast<unsigned char>(slot[1])) - 1) * 16 +
                                        int(static_cast<unsigned char>(slot[4])) !=
                                    int(size))
            fail();
        start = offset + qint64(static_cast<unsigned char>(slot[0])) * 16;
    } else {
        fail();
    }
    if (start + qint64(size) > Blob.size() || !Blob.seek(start))
        fail();
    const QByteArray bytes = Blob.read(qint64(size));
    if (bytes.size() != int(size))
        fail();
    return bytes;
}

TParadoxTable::TParadoxTable(const QString& path) : F(std::make_unique<TState>()) {
    Boot();
    F->Path = path;
    const QByteArray file = QFile::encodeName(path);
    struct stat st {};
    if (::stat(file.constData(), &st) != 0)
        F->Fail(QStringLiteral("файлът липсва или не може да се чете (%1)")
                    .arg(QString::fromLocal8Bit(std::strerror(errno))));
    if (!S_ISREG(st.st_mode))
        F->Fail(QStringLiteral("не е обикновен файл"));

    F->Doc = PX_new3(
        [](pxdoc_t*, int, const char* message, void* data) {
            static_cast<TState*>(data)->LastError = QString::fromLocal8Bit(message);
        },
        nullptr, nullptr, nullptr, F.get());
    if (!F->Doc)
        F->Fail(QStringLiteral("няма памет за таблицата"));
    if (PX_open_file(F->Doc, file.constData()) < 0)
        F->Fail(QStringLiteral("не е таблица на Paradox или заглавната ѝ част е повредена%1")
                    .arg(F->LastError.isEmpty() ? QString() : " (" + F->LastError + ')'));

    const pxhead_t* head = F->Doc->px_head;
    if (head->px_filetype != pxfFileTypIndexDB && head->px_filetype != pxfFileTypNonIndexDB)
        F->Fail(QStringLiteral("не е таблица с данни, а индексен файл (вид %1)")
                    .arg(int(head->px_filetype)));
    if (head->px_encryption != 0)
        F->Fail(QStringLiteral("таблицата е защитена с парола; махнете паролата в старата "
                               "програма и опитайте пак"));
    const qint64 blockSize = qint64(head->px_maxtablesize) * 0x400;
    const qint64 expected = qint64(head->px_headersize) + qint64(head->px_fileblocks) * blockSize;
    if (st.st_size < expected)
        F->Fail(QStringLiteral("файлът е отрязан: има %1 байта, а заглавната му част обещава %2")
                    .arg(qint64(st.st_size))
                    .arg(expected));
    if (head->px_numrecords < 0 || head->px_numrecords > head->px_theonumrecords)
        F->Fail(QStringLiteral("заглавната част е повредена: %1 записа в място за %2")
                    .arg(head->px_numrecords)
                    .arg(head->px_theonumrecords));

    const int codePage = head->px_doscodepage == 0 ? 1251 : head->px_doscodepage;
    const QByteArray codec = "CP" + QByteArray::number(codePage);
    F->Converter = iconv_open("UTF-8", codec.constData());
    if (F->Converter == iconv_t(-1))
        F->Fail(QStringLiteral("кодовата таблица %1 на текстовете не може да се преобразува")
                    .arg(codePage));

    int offset = 0;
    bool memo = false;
    const int count = PX_get_num_fields(F->Doc);
    for (int i = 0; i < count; ++i) {
        const pxfield_t* field = PX_get_field(F->Doc, i);
        TParadoxField info{QString::fromLatin1(field->px_fname), KindOf(field->px_ftype),
                           field->px_flen, field->px_ftype};
        memo = memo || info.Kind == TColumnKind::Memo;
        FFields.push_back(info);
        F->Offsets.push_back(offset);
        offset += field->px_flen;
    }
    if (offset != PX_get_recordsize(F->Doc))
        F->Fail(QStringLiteral("описанието на полетата не съвпада с дължината на записа"));
    if (memo) {
        const QString blob = Beside(path, QStringLiteral(".MB"));
        if (blob.isEmpty())
            F->Fail(QStringLiteral("липсва файлът с дългите текстове %1")
                        .arg(QFileInfo(path).completeBaseName() + QStringLiteral(".MB")));
        F->Blob.setFileName(blob);
        char head = 1;
        if (!F->Blob.open(QIODevice::ReadOnly) || F->Blob.size() % 4096 != 0 ||
            F->Blob.size() == 0 || !F->Blob.getChar(&head) || head != 0)
            F->Fail(QStringLiteral("файлът с дългите текстове %1 е повреден").arg(FileName(blob)));
    }
    F->Buffer.resize(PX_get_recordsize(F->Doc));
    FRecordCount = head->px_numrecords;
}

TParadoxTable::~TParadoxTable() = default;

int TParadoxTable::FieldIndex(const QString& name) const {
    for (std::size_t i = 0; i < FFields.size(); ++i)
        if (FFields[i].Name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

std::vector<QVariant> TParadoxTable::Record(int index) {
    pxdoc_t* doc = F->Doc;
    F->LastError.clear();
    char* data = F->Buffer.data();
    if (!PX_get_record(doc, index, data))
        F->Fail(QStringLiteral("записът %1 не може да се прочете%2")
                    .arg(index + 1)
                    .arg(F->LastError.isEmpty() ? QString() : " (" + F->LastError + ')'));
    std::vector<QVariant> values;
    values.reserve(FFields.size());
    for (std::size_t i = 0; i < FFields.size(); ++i) {
        const TParadoxField& field = FFields[i];
        char* at = data + F->Offsets[i];
        QVariant value;
        switch (field.TypeCode) {
        case pxfAlpha: {
            char* text = nullptr;
            if (PX_get_data_alpha(doc, at, field.Length, &text) > 0 && text) {
                value = F->Text(text, std::strlen(text));
                doc->free(doc, text);
            }
            break;
        }
        case pxfDate: {
            long days = 0;
            if (PX_get_data_long(doc, at, 4, &days) > 0) {
                int year = 0, month = 0, day = 0;
                PX_SdnToGregorian(days + ParadoxDayToJulian, &year, &month, &day);
                value = QDate(year, month, day);
            }
            break;
        }
        case pxfNumber:
        case pxfCurrency: {
            double number = 0;
            if (PX_get_data_double(doc, at, 8, &number) > 0)
                value = number;
            break;
        }
        case pxfBCD: {
            char* text = nullptr;
            const pxfield_t* def = PX_get_field(doc, int(i));
            if (PX_get_data_bcd(doc, reinterpret_cast<unsigned char*>(at), def->px_fdc, &text) >
                    0 &&
                text) {
                value = QString::fromLatin1(text).toDouble();
                doc->free(doc, text);
            }
            break;
        }
        case pxfShort: {
            short number = 0;
            if (PX_get_data_short(doc, at, 2, &number) > 0)
                value = qlonglong(number);
            break;
        }
        case pxfLong:
        case pxfAutoInc: {
            long number = 0;
            if (PX_get_data_long(doc, at, 4, &number) > 0)
                value = qlonglong(number);
            break;
        }
        case pxfLogical: {
            char flag = 0;
            if (PX_get_data_byte(doc, at, 1, &flag) > 0)
                value = flag != 0;
            break;
        }
        case pxfMemoBLOb:
        case pxfFmtMemoBLOb: {
            const QByteArray memo = F->Memo(at, field.Length, field.Name, index);
            if (!memo.isEmpty())
                value = F->Text(memo.constData(), std::size_t(memo.size()));
            break;
        }
        default:
            break;
        }
        values.push_back(value);
    }
    return values;
}

} // namespace paradox
