#include "libs/payments/PainSchema.h"

#include <QFile>
#include <QStringList>
#include <libxml/parser.h>
#include <libxml/xmlschemas.h>
#include <memory>

static void InitSchemas() {
    Q_INIT_RESOURCE(Schemas);
}

namespace payments {

QByteArray PainSchemaText(TPainVersion version) {
    InitSchemas();
    QFile file(QStringLiteral(":/payments/%1.xsd").arg(PainName(version)));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

namespace {

struct TFaults {
    QStringList Lines;
    static void Collect(void* data, const xmlError* error) {
        auto* faults = static_cast<TFaults*>(data);
        if (faults->Lines.size() >= 10 || !error)
            return;
        faults->Lines << QStringLiteral("ред %1: %2")
                             .arg(error->line)
                             .arg(QString::fromUtf8(error->message).trimmed());
    }
};

template <class T, void (*Free)(T*)> struct TFree {
    void operator()(T* p) const { Free(p); }
};
using TParserContext =
    std::unique_ptr<xmlSchemaParserCtxt, TFree<xmlSchemaParserCtxt, xmlSchemaFreeParserCtxt>>;
using TSchema = std::unique_ptr<xmlSchema, TFree<xmlSchema, xmlSchemaFree>>;
using TValidContext =
    std::unique_ptr<xmlSchemaValidCtxt, TFree<xmlSchemaValidCtxt, xmlSchemaFreeValidCtxt>>;
using TDocument = std::unique_ptr<xmlDoc, TFree<xmlDoc, xmlFreeDoc>>;

// libxml2 2.9 declares the structured handler with a non-const error.
void CollectFault(void* data, xmlErrorPtr error) {
    TFaults::Collect(data, error);
}

} // namespace

QString SchemaFaults(const QByteArray& document, const QByteArray& schemaText) {
    TFaults faults;
    if (schemaText.isEmpty())
        return QStringLiteral("схемата липсва");
    TParserContext parser(
        xmlSchemaNewMemParserCtxt(schemaText.constData(), int(schemaText.size())));
    if (!parser)
        return QStringLiteral("схемата не може да бъде прочетена");
    xmlSchemaSetParserStructuredErrors(parser.get(), CollectFault, &faults);
    TSchema schema(xmlSchemaParse(parser.get()));
    if (!schema)
        return QStringLiteral("схемата не може да бъде прочетена: ") + faults.Lines.join('\n');
    // The parser's own messages come to the list too, not to standard error (a thread's own).
    struct TParserErrors {
        explicit TParserErrors(TFaults* faults) { xmlSetStructuredErrorFunc(faults, CollectFault); }
        ~TParserErrors() { xmlSetStructuredErrorFunc(nullptr, nullptr); }
    } parserErrors(&faults);
    TDocument doc(xmlReadMemory(document.constData(), int(document.size()), "pain.xml", "UTF-8",
                                XML_PARSE_NONET));
    if (!doc)
        return QStringLiteral("документът не е XML: ") + faults.Lines.join('\n');
    TValidContext valid(xmlSchemaNewValidCtxt(schema.get()));
    xmlSchemaSetValidStructuredErrors(valid.get(), CollectFault, &faults);
    const int result = xmlSchemaValidateDoc(valid.get(), doc.get());
    if (result == 0)
        return QString();
    if (faults.Lines.isEmpty())
        faults.Lines << QStringLiteral("libxml2 върна %1").arg(result);
    return faults.Lines.join('\n');
}

} // namespace payments
