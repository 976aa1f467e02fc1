#pragma once
// The check of a pain.001 document against its ISO 20022 schema, with libxml2. The schemas ship
// with the program (schemas/, unchanged from the registration authority).
#include <QByteArray>
#include <QString>

#include "libs/payments/PainDocument.h"

namespace payments {

// The schema's text, from the program's resources.
QByteArray PainSchemaText(TPainVersion version);

// Empty when `document` is valid by `schema`; else libxml2's messages, one a line (at most ten).
QString SchemaFaults(const QByteArray& document, const QByteArray& schema);
inline QString PainFaults(const QByteArray& document, TPainVersion version) {
    return SchemaFaults(document, PainSchemaText(version));
}

} // namespace payments
