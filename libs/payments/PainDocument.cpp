#include "libs/payments/PainDocument.h"

#include <QHash>
#include <QXmlStreamWriter>

namespace payments {

QString PainName(TPainVersion version) {
    return version == TPainVersion::pv09 ? QStringLiteral("pain.001.001.09")
                                         : QStringLiteral("pain.001.001.03");
}

QString AmountText(qint64 cents) {
    return QStringLiteral("%1.%2").arg(cents / 100).arg(cents % 100, 2, 10, QLatin1Char('0'));
}

namespace {

struct TGroup {
    std::vector<const TPreparedPayment*> Payments;
    qint64 Cents = 0;
};

// Orders go together when they share the debtor's account, the date and the category.
std::vector<TGroup> Grouped(const std::vector<TPreparedPayment>& payments) {
    std::vector<TGroup> groups;
    QHash<QString, std::size_t> index;
    for (const TPreparedPayment& p : payments) {
        const QString key =
            p.DebtorIban + '|' + p.ExecutionDate.toString(Qt::ISODate) + '|' + p.CategoryPurpose;
        auto found = index.constFind(key);
        if (found == index.constEnd()) {
            found = index.insert(key, groups.size());
            groups.emplace_back();
        }
        TGroup& group = groups[*found];
        group.Payments.push_back(&p);
        group.Cents += p.Cents;
    }
    return groups;
}

class TPainWriter {
public:
    TPainWriter(QByteArray& out, TPainVersion version) : W(&out), V(version) {
        W.setAutoFormatting(true);
        W.setAutoFormattingIndent(1);
    }

    void Document(const std::vector<TGroup>& groups, const TPainHeader& header, int count,
                  qint64 cents) {
        W.writeStartDocument();
        W.writeDefaultNamespace(QStringLiteral("urn:iso:std:iso:20022:tech:xsd:") + PainName(V));
        W.writeStartElement(QStringLiteral("Document"));
        W.writeStartElement(QStringLiteral("CstmrCdtTrfInitn"));
        W.writeStartElement(QStringLiteral("GrpHdr"));
        Text("MsgId", header.MsgId);
        Text("CreDtTm", header.Created.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")));
        Text("NbOfTxs", QString::number(count));
        Text("CtrlSum", AmountText(cents));
        W.writeStartElement(QStringLiteral("InitgPty"));
        Text("Nm", header.Initiator);
        W.writeEndElement();
        W.writeEndElement(); // GrpHdr
        for (std::size_t i = 0; i < groups.size(); ++i)
            PaymentInformation(groups[i], header.MsgId + '-' + QString::number(i + 1));
        W.writeEndElement(); // CstmrCdtTrfInitn
        W.writeEndElement(); // Document
        W.writeEndDocument();
    }

private:
    void Text(const char* name, const QString& value) {
        W.writeTextElement(QString::fromLatin1(name), value);
    }
    void Agent(const char* name, const QString& bic) {
        W.writeStartElement(QString::fromLatin1(name));
        W.writeStartElement(QStringLiteral("FinInstnId"));
        if (!bic.isEmpty()) {
            Text(V == TPainVersion::pv09 ? "BICFI" : "BIC", bic);
        } else {
            W.writeStartElement(QStringLiteral("Othr"));
            Text("Id", QStringLiteral("NOTPROVIDED"));
            W.writeEndElement();
        }
        W.writeEndElement();
        W.writeEndElement();
    }
    void Account(const char* name, const QString& iban) {
        W.writeStartElement(QString::fromLatin1(name));
        W.writeStartElement(QStringLiteral("Id"));
        Text("IBAN", iban);
        W.writeEndElement();
        W.writeEndElement();
    }
    void Party(const char* name, const QString& partyName) {
        W.writeStartElement(QString::fromLatin1(name));
        Text("Nm", partyName);
        W.writeEndElement();
    }

    void PaymentInformation(const TGroup& group, const QString& id) {
        const TPreparedPayment& first = *group.Payments.front();
        W.writeStartElement(QStringLiteral("PmtInf"));
        Text("PmtInfId", id);
        Text("PmtMtd", QStringLiteral("TRF"));
        Text("NbOfTxs", QString::number(group.Payments.size()));
        Text("CtrlSum", AmountText(group.Cents));
        W.writeStartElement(QStringLiteral("PmtTpInf"));
        W.writeStartElement(QStringLiteral("SvcLvl"));
        Text("Cd", QStringLiteral("SEPA"));
        W.writeEndElement();
        if (!first.CategoryPurpose.isEmpty()) {
            W.writeStartElement(QStringLiteral("CtgyPurp"));
            Text("Cd", first.CategoryPurpose);
            W.writeEndElement();
        }
        W.writeEndElement(); // PmtTpInf
        const QString date = first.ExecutionDate.toString(Qt::ISODate);
        if (V == TPainVersion::pv09) {
            W.writeStartElement(QStringLiteral("ReqdExctnDt"));
            Text("Dt", date);
            W.writeEndElement();
        } else {
            Text("ReqdExctnDt", date);
        }
        Party("Dbtr", first.DebtorName);
        Account("DbtrAcct", first.DebtorIban);
        Agent("DbtrAgt", first.DebtorBic);
        Text("ChrgBr", QStringLiteral("SLEV"));
        for (const TPreparedPayment* p : group.Payments)
            Transaction(*p);
        W.writeEndElement(); // PmtInf
    }

    void Transaction(const TPreparedPayment& p) {
        W.writeStartElement(QStringLiteral("CdtTrfTxInf"));
        W.writeStartElement(QStringLiteral("PmtId"));
        Text("EndToEndId", OrderReference(p.Order));
        W.writeEndElement();
        W.writeStartElement(QStringLiteral("Amt"));
        W.writeStartElement(QStringLiteral("InstdAmt"));
        W.writeAttribute(QStringLiteral("Ccy"), QStringLiteral("EUR"));
        W.writeCharacters(AmountText(p.Cents));
        W.writeEndElement();
        W.writeEndElement(); // Amt
        if (!p.CreditorBic.isEmpty())
            Agent("CdtrAgt", p.CreditorBic);
        Party("Cdtr", p.CreditorName);
        Account("CdtrAcct", p.CreditorIban);
        if (!p.PaymentTypeCode.isEmpty()) {
            W.writeStartElement(QStringLiteral("Purp"));
            Text("Prtry", p.PaymentTypeCode);
            W.writeEndElement();
        }
        if (!p.Remittance.isEmpty()) {
            W.writeStartElement(QStringLiteral("RmtInf"));
            Text("Ustrd", p.Remittance);
            W.writeEndElement();
        }
        W.writeEndElement(); // CdtTrfTxInf
    }

    QXmlStreamWriter W;
    TPainVersion V;
};

} // namespace

QByteArray WritePain001(const std::vector<TPreparedPayment>& payments, const TPainHeader& header) {
    qint64 cents = 0;
    for (const TPreparedPayment& p : payments)
        cents += p.Cents;
    TPainHeader h = header;
    if (h.Initiator.isEmpty() && !payments.empty())
        h.Initiator = payments.front().DebtorName;
    QByteArray out;
    out.reserve(qsizetype(payments.size()) * 700 + 1024);
    TPainWriter(out, header.Version).Document(Grouped(payments), h, int(payments.size()), cents);
    return out;
}

} // namespace payments
