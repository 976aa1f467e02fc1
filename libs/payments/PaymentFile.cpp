#include "libs/payments/PaymentFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "libs/payments/PainSchema.h"
#include "platform/base/ReplaceFile.h"

namespace payments {

QString NextPaymentFileName(const QString& folder, const QDate& day) {
    const QDir dir(folder);
    for (int n = 1;; ++n) {
        const QString name = QStringLiteral("ZOREL-плащания-%1-%2.xml")
                                 .arg(day.toString(Qt::ISODate))
                                 .arg(n, 3, 10, QLatin1Char('0'));
        if (!QFileInfo::exists(dir.filePath(name)) && !QFileInfo(dir.filePath(name)).isSymLink())
            return dir.filePath(name);
    }
}

QString MessageId(const QDateTime& now) {
    return QStringLiteral("ZOREL-") + now.toString(QStringLiteral("yyyyMMddHHmmsszzz"));
}

TPaymentFileResult WritePaymentFile(const std::vector<TPaymentOrder>& orders,
                                    const TPaymentFileSettings& settings,
                                    const TCheckOptions& checks, const QDateTime& now,
                                    const QString& path) {
    TPaymentFileResult result;
    TCheckOptions options = checks;
    options.Set = settings.Set;

    // 1. Every order checked and prepared; all faults gathered.
    std::vector<TPreparedPayment> prepared;
    prepared.reserve(orders.size());
    for (const TPaymentOrder& order : orders) {
        prepared.push_back(PreparePayment(order, options, result.Faults));
        if (prepared.back().RemittanceCut)
            result.Cut << OrderTitle(order);
        result.Cents += prepared.back().Cents;
    }
    if (orders.empty())
        result.Faults.push_back({0, TPaymentKind::pkCreditTransfer, QString(),
                                 QStringLiteral("няма нареждания за файла")});
    if (!result.Faults.empty())
        return result;

    // 2. The document, checked against its schema.
    result.MsgId = MessageId(now);
    result.Count = int(prepared.size());
    const QByteArray document =
        WritePain001(prepared, {settings.Version, result.MsgId, now, QString()});
    result.SchemaFault = PainFaults(document, settings.Version);
    if (!result.SchemaFault.isEmpty())
        return result;

    // 3. Into place.
    result.WriteError = WriteFileReplacing(path, document);
    return result;
}

} // namespace payments
