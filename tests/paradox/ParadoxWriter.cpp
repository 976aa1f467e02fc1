#include "tests/paradox/ParadoxWriter.h"

#include <QFile>
#include <QFileInfo>
#include <cstdlib>
#include <cstring>
#include <iconv.h>
#include <stdexcept>
// pxlib declares its functions without C linkage.
extern "C" {
#include <paradox.h>
}

namespace zorel::test {
namespace {

QByteArray Encode(const QString& text, int codePage) {
    const QByteArray utf8 = text.toUtf8();
    const QByteArray codec = "CP" + QByteArray::number(codePage);
    iconv_t cd = iconv_open(codec.constData(), "UTF-8");
    QByteArray out(utf8.size() * 2 + 4, '\0');
    char* in = const_cast<char*>(utf8.constData());
    std::size_t inLeft = std::size_t(utf8.size());
    char* to = out.data();
    std::size_t outLeft = std::size_t(out.size());
    iconv(cd, &in, &inLeft, &to, &outLeft);
    iconv_close(cd);
    out.truncate(int(to - out.data()));
    return out;
}

} // namespace

void WritePxTable(const QString& path, const TPxTableSpec& spec) {
    PX_boot();
    pxdoc_t* doc = PX_new();
    // pxlib takes the field array and its names.
    auto* fields = static_cast<pxfield_t*>(std::calloc(spec.Fields.size(), sizeof(pxfield_t)));
    bool memo = false;
    for (std::size_t i = 0; i < spec.Fields.size(); ++i) {
        fields[i].px_fname = strdup(spec.Fields[i].Name.toLatin1().constData());
        fields[i].px_ftype = spec.Fields[i].Type;
        fields[i].px_flen = spec.Fields[i].Length;
        fields[i].px_fdc = 0;
        memo = memo || spec.Fields[i].Type == pxfMemoBLOb;
    }
    const QByteArray file = QFile::encodeName(path);
    if (PX_create_file(doc, fields, int(spec.Fields.size()), file.constData(),
                       pxfFileTypNonIndexDB) != 0)
        throw std::runtime_error("pxlib could not create " + path.toStdString());
    PX_set_value(doc, "codepage", float(spec.CodePage));
    PX_set_parameter(doc, "tablename", QFileInfo(path).completeBaseName().toLatin1().constData());
    if (!spec.Password.isEmpty())
        PX_set_parameter(doc, "password", spec.Password.toLatin1().constData());
    if (memo) {
        const QString blob = spec.BlobFile.isEmpty()
                                 ? QFileInfo(path).path() + '/' +
                                       QFileInfo(path).completeBaseName() + QStringLiteral(".MB")
                                 : spec.BlobFile;
        if (PX_set_blob_file(doc, QFile::encodeName(blob).constData()) < 0)
            throw std::runtime_error("pxlib could not create " + blob.toStdString());
    }
    int size = 0;
    for (const TPxField& f : spec.Fields)
        size += f.Length;
    std::vector<char> record(static_cast<std::size_t>(size));
    for (const auto& row : spec.Rows) {
        std::memset(record.data(), 0, record.size());
        char* at = record.data();
        for (std::size_t i = 0; i < spec.Fields.size(); ++i) {
            const TPxField& f = spec.Fields[i];
            const QVariant& v = i < row.size() ? row[i] : QVariant();
            if (!v.isNull()) {
                switch (f.Type) {
                case pxfAlpha: {
                    // pxlib fails on a text longer than its field: cut it first.
                    QByteArray bytes = Encode(v.toString(), spec.CodePage).left(f.Length);
                    PX_put_data_alpha(doc, at, f.Length, bytes.data());
                    break;
                }
                case pxfDate: {
                    const QDate d = v.toDate();
                    PX_put_data_long(
                        doc, at, 4, int(PX_GregorianToSdn(d.year(), d.month(), d.day()) - 1721425));
                    break;
                }
                case pxfNumber:
                case pxfCurrency:
                    PX_put_data_double(doc, at, 8, v.toDouble());
                    break;
                case pxfLong:
                case pxfAutoInc:
                    PX_put_data_long(doc, at, 4, v.toInt());
                    break;
                case pxfShort:
                    PX_put_data_short(doc, at, 2, short(v.toInt()));
                    break;
                case pxfMemoBLOb: {
                    QByteArray bytes = Encode(v.toString(), spec.CodePage);
                    PX_put_data_blob(doc, at, f.Length, bytes.data(), int(bytes.size()));
                    break;
                }
                default:
                    break;
                }
            }
            at += f.Length;
        }
        if (PX_put_record(doc, record.data()) < 0)
            throw std::runtime_error("pxlib could not write a record of " + path.toStdString());
    }
    PX_close(doc);
    PX_delete(doc);
}

std::vector<TPxField> PxPlNarFields(bool withLaterFields) {
    std::vector<TPxField> fields = {
        {"ID", pxfAutoInc, 4}, {"f0", pxfAlpha, 17},  {"f1", pxfAlpha, 17},  {"f2", pxfAlpha, 17},
        {"f3", pxfDate, 4},    {"f4", pxfAlpha, 26},  {"f5", pxfAlpha, 22},  {"f6", pxfAlpha, 8},
        {"f7", pxfAlpha, 30},  {"f8", pxfAlpha, 8},   {"f9", pxfAlpha, 3},   {"f10", pxfNumber, 8},
        {"f11", pxfAlpha, 35}, {"f12", pxfAlpha, 35}, {"f13", pxfAlpha, 18}, {"f14", pxfDate, 4},
        {"f15", pxfDate, 4},   {"f16", pxfDate, 4},   {"f17", pxfAlpha, 26}, {"f18", pxfAlpha, 13},
        {"f19", pxfAlpha, 10}, {"f20", pxfAlpha, 10}, {"f21", pxfAlpha, 26}, {"f22", pxfAlpha, 22},
        {"f23", pxfAlpha, 8}};
    if (withLaterFields)
        fields.insert(fields.end(), {{"f24", pxfAlpha, 15},
                                     {"f25", pxfAlpha, 3},
                                     {"f26", pxfDate, 4},
                                     {"f27", pxfAlpha, 6}});
    return fields;
}

std::vector<TPxField> PxKrPrevFields() {
    return {
        {"ID", pxfAutoInc, 4}, {"F0", pxfAlpha, 17},  {"F1", pxfAlpha, 17},  {"F2", pxfAlpha, 17},
        {"F3", pxfDate, 4},    {"F4", pxfAlpha, 35},  {"F5", pxfAlpha, 22},  {"F6", pxfAlpha, 8},
        {"F7", pxfAlpha, 35},  {"F8", pxfAlpha, 3},   {"F9", pxfNumber, 8},  {"F10", pxfAlpha, 35},
        {"F11", pxfAlpha, 35}, {"F12", pxfAlpha, 35}, {"F13", pxfAlpha, 22}, {"F14", pxfAlpha, 8},
        {"F15", pxfAlpha, 17}, {"F16", pxfAlpha, 3},  {"F17", pxfDate, 4}};
}

std::vector<QVariant> PxKrPrevRow(int id, const QString& recipient, double amount,
                                  const QDate& date) {
    return {id,
            "Банка",
            "Клон",
            "Адрес",
            date,
            recipient,
            "BG80BNBG96611020345678",
            "BNBGBGSD",
            "БНБ",
            "EUR",
            amount,
            "Наем за декември",
            QVariant(),
            "Фирма ООД",
            "BG18RZBB91550123456789",
            "RZBBBGSF",
            "БИСЕРА",
            "SHA",
            date.addDays(1)};
}

} // namespace zorel::test
