#include "libs/paperforms/PaperFormLayout.h"

#include <QFontMetrics>
#include <algorithm>
#include <stdexcept>

namespace paperforms {

namespace {

// Frames span the form from here to there; a field's box reaches 12 pixels above its edit box
// (room for the caption) and 1 pixel below it.
constexpr int FormLeft = 2;
constexpr int FormRight = 637;
constexpr int CaptionRoom = 12;
constexpr int CaptionBaseline = 9; // below the frame's top line
constexpr int CaptionIndent = 3;   // right of the frame's left line

const QColor Paper(255, 255, 255);
const QColor IbanBlue(200, 222, 250);
const QColor IbanPink(250, 208, 222);
const QColor TitleGrey(234, 234, 234);

QFont MakeFont(int pixelSize, bool bold) {
    // Family names on the heap, not QStringLiteral: the application's font cache keeps them, and
    // the printing library that draws these forms is unloaded after each print.
    QFont font(QString::fromLatin1("Liberation Sans"));
    font.setFamilies({QString::fromLatin1("Liberation Sans"), QString::fromLatin1("DejaVu Sans")});
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

QFont CaptionFont() {
    return MakeFont(8, false);
}
QFont HeaderFont() {
    return MakeFont(10, false);
}
QFont TitleFont() {
    return MakeFont(11, true);
}
QFont SubtitleFont() {
    return MakeFont(9, true);
}

struct TCellPlan {
    const char* Field;   // nullptr: a box without field
    const char* Caption; // for the title, its lines separated by '\n'
    TCellKind Kind = TCellKind::ckField;
};

struct TRowPlan {
    std::vector<TCellPlan> Cells;
    QColor Tint = Paper;
    int Top = -1, Bottom = -1; // only for rows without any field
};

TCellPlan Field(const char* field, const char* caption) {
    return {field, caption};
}
TCellPlan Text(const char* caption) {
    return {nullptr, caption, TCellKind::ckText};
}
TCellPlan Title(const char* lines) {
    return {nullptr, lines, TCellKind::ckTitle};
}

const TBox& BoxOf(TOrderKind kind, const char* field) {
    const TBox* box = FindBox(kind, QString::fromLatin1(field));
    if (!box)
        throw std::logic_error(std::string("the form has no box ") + field);
    return *box;
}

// The title's lines, centred in the title cell.
std::vector<TText> TitleTexts(const QString& lines, const QRect& frame) {
    const QStringList parts = lines.split(QLatin1Char('\n'));
    std::vector<TText> texts;
    const int baselines[] = {frame.top() + 15, frame.top() + 28};
    for (int i = 0; i < parts.size() && i < 2; ++i) {
        QFont font = i == 0 ? TitleFont() : SubtitleFont();
        const int width = QFontMetrics(font).horizontalAdvance(parts[i]);
        texts.push_back({parts[i], font, QPoint(frame.center().x() - width / 2, baselines[i])});
    }
    return texts;
}

// One row of framed boxes side by side, each field's box starting 3 pixels left of its edit box.
void AddRow(TPaperFormLayout& layout, const TRowPlan& row) {
    int top = row.Top, bottom = row.Bottom;
    std::vector<const TBox*> boxes;
    for (const TCellPlan& cell : row.Cells)
        boxes.push_back(cell.Field ? &BoxOf(layout.Kind, cell.Field) : nullptr);
    for (const TBox* box : boxes) {
        if (!box)
            continue;
        top = top < 0 ? box->Top - CaptionRoom : std::min(top, box->Top - CaptionRoom);
        bottom = std::max(bottom, box->Top + box->Height + 1);
    }
    std::vector<int> lefts;
    for (size_t i = 0; i < boxes.size(); ++i) {
        if (i == 0)
            lefts.push_back(FormLeft);
        else if (boxes[i])
            lefts.push_back(boxes[i]->Left - 3);
        else
            throw std::logic_error("a box without field stands only at the row's start");
    }
    for (size_t i = 0; i < boxes.size(); ++i) {
        const int right = i + 1 < boxes.size() ? lefts[i + 1] : FormRight;
        const TCellPlan& plan = row.Cells[i];
        TLayoutCell cell{
            plan.Kind, QRect(QPoint(lefts[i], top), QPoint(right, bottom)), row.Tint, {}, boxes[i]};
        const QString caption = QString::fromUtf8(plan.Caption);
        if (plan.Kind == TCellKind::ckTitle) {
            cell.Tint = TitleGrey;
            cell.Texts = TitleTexts(caption, cell.Frame);
        } else {
            cell.Texts.push_back(
                {caption, CaptionFont(), QPoint(lefts[i] + CaptionIndent, top + CaptionBaseline)});
        }
        layout.Cells.push_back(cell);
    }
}

// The header: "До", "Клон", "Адрес" on the lines of the first three boxes at the left; at the
// right the registration number above, the date of submission on the line of the fourth box and
// the signature below.
void AddHeader(TPaperFormLayout& layout) {
    const char* labels[] = {"До", "Клон", "Адрес"};
    const char* fields[] = {"f0", "f1", "f2"};
    for (int i = 0; i < 3; ++i) {
        const TBox& box = BoxOf(layout.Kind, fields[i]);
        const int lineY = box.Top + box.Height;
        layout.Header.push_back(
            {{QString::fromUtf8(labels[i]), HeaderFont(), QPoint(4, box.Top + 13)},
             QLine(box.Left, lineY, box.Left + box.Width - 1, lineY),
             &box});
    }
    const TBox& date = BoxOf(layout.Kind, "f3");
    const int left = date.Left, right = date.Left + date.Width - 1;
    const int regY = date.Top - 4;
    layout.Header.push_back({{QStringLiteral("Рег. №"), CaptionFont(), QPoint(left, regY - 1)},
                             QLine(left + 30, regY, right, regY),
                             nullptr});
    const int dateY = date.Top + date.Height;
    layout.Header.push_back(
        {{QStringLiteral("дата на представяне"), CaptionFont(), QPoint(left, dateY + 9)},
         QLine(left, dateY, right, dateY),
         &date});
    const int signY = dateY + 24;
    layout.Header.push_back({{QStringLiteral("Подпис"), CaptionFont(), QPoint(left, signY - 1)},
                             QLine(left + 32, signY, right, signY),
                             nullptr});
}

std::vector<TRowPlan> PlNarRows() {
    return {
        {{Field("f4", "Получател")}},
        {{Field("f5", "IBAN на получателя"), Field("f6", "BIC на банката на получателя")},
         IbanBlue},
        {{Field("f7", "При банка – наименование на банката на получателя"),
          Field("f8", "Вид плащане")}},
        {{Title("ПЛАТЕЖНО НАРЕЖДАНЕ / ВНОСНА БЕЛЕЖКА\nза плащане от/към бюджета"),
          Field("f9", "Вид валута"), Field("f10", "Сума")}},
        {{Text("Словом")}, Paper, 229, 265},
        {{Field("f11", "Основание за плащане")}},
        {{Field("f12", "Още пояснения")}},
        {{Field("f13", "Вид и номер на документа, по който се плаща"),
          Field("f14", "Дата на документа")}},
        {{Text("Период, за който се плаща"), Field("f15", "от дата"), Field("f16", "до дата")}},
        {{Field("f17", "Задължено лице – наименование / име")}},
        {{Field("f18", "БУЛСТАТ на задълженото лице"), Field("f19", "ЕГН на задълженото лице"),
          Field("f20", "ЛНЧ на задълженото лице")}},
        {{Field("f21", "Наредител – наименование / име")}},
        {{Field("f22", "IBAN на наредителя"), Field("f23", "BIC на банката на наредителя")},
         IbanPink},
        {{Field("f24", "Платежна система"), Field("f25", "Такси"),
          Field("f26", "Дата на изпълнение"), Field("f27", "Вид плащане")}},
    };
}

// The credit transfer and the direct debit differ in the title and in who the first party is.
std::vector<TRowPlan> TransferRows(bool directDebit) {
    const char* first = directDebit ? "Платец" : "Получател";
    const char* firstIban = directDebit ? "IBAN на платеца" : "IBAN на получателя";
    const char* firstBic =
        directDebit ? "BIC на банката на платеца" : "BIC на банката на получателя";
    const char* firstBank = directDebit ? "При банка – наименование на банката на платеца"
                                        : "При банка – наименование на банката на получателя";
    const char* title =
        directDebit ? "НАРЕЖДАНЕ\nза директен дебит" : "ПЛАТЕЖНО НАРЕЖДАНЕ\nза кредитен превод";
    const char* second = directDebit ? "Получател" : "Наредител";
    const char* secondIban = directDebit ? "IBAN на получателя" : "IBAN на наредителя";
    const char* secondBic =
        directDebit ? "BIC на банката на получателя" : "BIC на банката на наредителя";
    return {
        {{Field("f4", first)}},
        {{Field("f5", firstIban), Field("f6", firstBic)}, IbanBlue},
        {{Field("f7", firstBank)}},
        {{Title(title), Field("f8", "Вид валута"), Field("f9", "Сума")}},
        {{Field("f10", "Основание за превод")}},
        {{Field("f11", "Още пояснения")}},
        {{Field("f12", second)}},
        {{Field("f13", secondIban), Field("f14", secondBic)}, IbanBlue},
        {{Field("f15", "Платежна система"), Field("f16", "Такси"),
          Field("f17", "Дата на изпълнение")}},
    };
}

// A row of the previous edition that the current one no longer has.
bool HasDroppedField(const TPaperForm& form, const TRowPlan& row) {
    for (const TCellPlan& cell : row.Cells)
        for (const char* dropped : form.DroppedFields)
            if (cell.Field && qstrcmp(cell.Field, dropped) == 0)
                return true;
    return false;
}

} // namespace

TPaperFormLayout PaperFormLayout(TOrderKind kind, TFormEdition edition) {
    const TPaperForm& form = PaperForm(kind);
    TPaperFormLayout layout{kind, edition, QSize(form.Width, form.Height), {}, {}};
    AddHeader(layout);
    const std::vector<TRowPlan> rows =
        kind == TOrderKind::PlNarData ? PlNarRows() : TransferRows(kind == TOrderKind::DirDebData);
    for (const TRowPlan& row : rows)
        if (edition == TFormEdition::fePrevious || !HasDroppedField(form, row))
            AddRow(layout, row);
    return layout;
}

QRect TextRect(const TText& text) {
    return QFontMetrics(text.Font).boundingRect(text.Text).translated(text.At);
}

} // namespace paperforms
