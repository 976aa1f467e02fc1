#include "app/PaymentFileOrders.h"

#include <QDir>
#include <QFileInfo>

#include "platform/base/IniFile.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/os/AppFolder.h"

using payments::TPaymentKind;
using payments::TPaymentOrder;

namespace {

// Which box gives which part of the payment, per kind.
struct TTextBox {
    QString TPaymentOrder::*Member;
    const char* Field;
};
struct TKindBoxes {
    TPaymentFileKind Kind;
    std::vector<TTextBox> Texts;
    const char* Amount;
    const char* Date;
};

const TKindBoxes KindBoxes[] = {
    {{TOrderKind::KrPrevData, TPaymentKind::pkCreditTransfer, "krprev"},
     {{&TPaymentOrder::DebtorName, "F12"},
      {&TPaymentOrder::DebtorIban, "F13"},
      {&TPaymentOrder::DebtorBic, "F14"},
      {&TPaymentOrder::CreditorName, "F4"},
      {&TPaymentOrder::CreditorIban, "F5"},
      {&TPaymentOrder::CreditorBic, "F6"},
      {&TPaymentOrder::Currency, "F8"},
      {&TPaymentOrder::Reason, "F10"},
      {&TPaymentOrder::Details, "F11"}},
     "F9",
     "F17"},
    {{TOrderKind::PlNarData, TPaymentKind::pkBudget, "plnar"},
     {{&TPaymentOrder::DebtorName, "f21"},
      {&TPaymentOrder::DebtorIban, "f22"},
      {&TPaymentOrder::DebtorBic, "f23"},
      {&TPaymentOrder::CreditorName, "f4"},
      {&TPaymentOrder::CreditorIban, "f5"},
      {&TPaymentOrder::CreditorBic, "f6"},
      {&TPaymentOrder::Currency, "f9"},
      {&TPaymentOrder::Reason, "f11"},
      {&TPaymentOrder::Details, "f12"},
      {&TPaymentOrder::LiableEIK, "f18"},
      {&TPaymentOrder::LiableEGN, "f19"},
      {&TPaymentOrder::LiableLNCh, "f20"},
      {&TPaymentOrder::PaymentTypeCode, "f27"}},
     "f10",
     "f26"},
};

const TKindBoxes* BoxesOf(TOrderKind kind) {
    for (const TKindBoxes& boxes : KindBoxes)
        if (boxes.Kind.Kind == kind)
            return &boxes;
    return nullptr;
}

} // namespace

std::optional<TPaymentFileKind> PaymentFileKind(TOrderKind kind) {
    if (const TKindBoxes* boxes = BoxesOf(kind))
        return boxes->Kind;
    return std::nullopt;
}

std::optional<TPaymentFileKind> PaymentFileKindByName(const QString& commandName) {
    for (const TKindBoxes& boxes : KindBoxes)
        if (commandName == QLatin1String(boxes.Kind.CommandName))
            return boxes.Kind;
    return std::nullopt;
}

QString RecordFingerprint(const TDataSet& list) {
    QStringList values;
    for (int i = 0; i < list.FieldCount(); ++i)
        values << list.FieldByIndex(i)->AsString();
    return payments::OrderFingerprint(values);
}

void TPaymentBatch::Add(const TDataSet& list) {
    const TKindBoxes* boxes = BoxesOf(Kind);
    Q_ASSERT(boxes);
    TPaymentOrder order;
    order.Kind = boxes->Kind.PaymentKind;
    order.ID = int(list.FieldByName(QStringLiteral("ID"))->AsInteger());
    for (const TTextBox& box : boxes->Texts)
        order.*box.Member = list.FieldByName(QString::fromLatin1(box.Field))->AsString();
    if (const TField* amount = list.FieldByName(QString::fromLatin1(boxes->Amount));
        !amount->IsNull())
        order.Amount = amount->AsFloat();
    if (const TField* date = list.FieldByName(QString::fromLatin1(boxes->Date)); !date->IsNull())
        order.ExecutionDate = date->AsDate();
    Orders.push_back(order);
    Fingerprints.push_back({order.ID, RecordFingerprint(list)});
}

std::vector<int> TPaymentBatch::DatesToMove(const QDate& today) const {
    std::vector<int> indexes;
    for (int i = 0; i < int(Orders.size()); ++i)
        if (!Orders[i].ExecutionDate.isValid() || Orders[i].ExecutionDate < today)
            indexes.push_back(i);
    return indexes;
}

void TPaymentBatch::MoveDates(const std::vector<int>& indexes, const QDate& date) {
    for (int i : indexes)
        Orders[i].ExecutionDate = date;
}

// ---- settings --------------------------------------------------------------------------------

namespace {
const QString Section = QStringLiteral("PaymentFile");
}

QString TPaymentFileOptions::IniPath() {
    return QDir(ConfigFolder()).filePath(QStringLiteral("PaymentFile.ini"));
}

TPaymentFileOptions TPaymentFileOptions::Load() {
    const TIniFile ini(IniPath());
    TPaymentFileOptions options;
    options.Settings.Version = ini.ReadString(Section, QStringLiteral("Version"), "03") == "09"
                                   ? payments::TPainVersion::pv09
                                   : payments::TPainVersion::pv03;
    options.Settings.Set = ini.ReadInteger(Section, QStringLiteral("Latin"), 0) != 0
                               ? payments::TCharacterSet::csLatin
                               : payments::TCharacterSet::csCyrillic;
    options.Folder = ini.ReadString(Section, QStringLiteral("Folder"), QString());
    return options;
}

void TPaymentFileOptions::SaveFolder() const {
    TIniFile ini(IniPath());
    ini.WriteString(Section, QStringLiteral("Folder"), Folder);
}

// ---- messages --------------------------------------------------------------------------------

QString FaultsMessage(const std::vector<payments::TPaymentFault>& faults, bool offerEuro) {
    QStringList lines;
    bool bgn = false;
    for (const payments::TPaymentFault& fault : faults) {
        lines << fault.Describe();
        bgn = bgn || fault.CurrencyBGN;
    }
    QString text = QStringLiteral("Файлът за банката не е записан: тези нареждания не могат да "
                                  "бъдат изпратени.\n\n%1")
                       .arg(lines.join('\n'));
    if (bgn)
        text += offerEuro ? QStringLiteral("\n\nДа бъдат ли нарежданията в лева преизчислени в "
                                           "евро сега („Преизчисляване в евро“)? После "
                                           "запишете файла отново.")
                          : QStringLiteral("\n\nПреизчислете нарежданията в лева в евро "
                                           "(„Преизчисляване в евро“) и опитайте отново.");
    return text;
}

QString DatesQuestion(const TPaymentBatch& batch, const std::vector<int>& indexes,
                      const QDate& date) {
    QStringList numbers;
    for (int i : indexes)
        numbers << QString::number(batch.Orders[i].ID);
    if (numbers.size() > 20)
        numbers = numbers.mid(0, 20) << QStringLiteral("…");
    return QStringLiteral("Датата на изпълнение на %1 нареждания (№ %2) е празна или минала.\n"
                          "Да бъдат ли изпратени за следващия работен ден, %3?")
        .arg(indexes.size())
        .arg(numbers.join(QStringLiteral(", ")), date.toString(QStringLiteral("dd.MM.yyyy")));
}

QString SentBeforeMessage(const TPaymentBatch& batch,
                          const std::map<int, std::vector<payments::TSentFile>>& sent) {
    QStringList lines;
    for (const TPaymentOrder& order : batch.Orders)
        if (const auto found = sent.find(order.ID); found != sent.end()) {
            QStringList files;
            for (const payments::TSentFile& file : found->second)
                files << file.Describe();
            lines << QStringLiteral("%1 – %2").arg(payments::OrderTitle(order),
                                                   files.join(QStringLiteral("; ")));
            if (lines.size() == 20) {
                lines << QStringLiteral("…");
                break;
            }
        }
    return QStringLiteral("%1 от тези нареждания вече са изпратени във файл за банката:\n%2\n\n"
                          "Да бъдат ли включени и в нов файл? Така банката ще ги плати два пъти.")
        .arg(sent.size())
        .arg(lines.join('\n'));
}

QString SchemaFaultMessage(const payments::TPaymentFileResult& result,
                           const payments::TPaymentFileSettings& settings) {
    return QStringLiteral("Грешка на програмата: файлът, който тя състави, не отговаря на схемата "
                          "%1. Нарежданията не са виновни. Нищо не е записано.\n\n%2")
        .arg(payments::PainName(settings.Version), result.SchemaFault);
}

QString WrittenMessage(const payments::TPaymentFileResult& result, const QString& path) {
    QString text = QStringLiteral("Записан е файлът за банката %1: %2 нареждания за %3 EUR.")
                       .arg(QDir::toNativeSeparators(path))
                       .arg(result.Count)
                       .arg(payments::AmountText(result.Cents).replace('.', ','));
    if (!result.Cut.isEmpty())
        text += QStringLiteral("\n\nОснованието и поясненията на тези нареждания са по-дълги от "
                               "140 знака и са съкратени до цяла дума:\n%1")
                    .arg(result.Cut.join('\n'));
    return text;
}
