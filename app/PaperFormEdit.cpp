#include "app/PaperFormEdit.h"

#include <QFontMetrics>
#include <QPainter>

#include "libs/bgbank/AmountInWords.h"
#include "libs/bgbank/AmountText.h"
#include "libs/paperforms/TextFit.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/Field.h"
#include "platform/ui/Application.h"

namespace {

const QColor kBoxColor(192, 220, 192);
const QColor kBoxFontColor(255, 0, 0);
const QColor kDisabledBoxColor(228, 228, 228); // a box the current form no longer has
constexpr int kHeaderBoxes = 4;                // f0 to f3 take the smaller font
constexpr int kHeaderPixelSize = 16;
constexpr int kBoxPixelSize = 19;

QFont BoxFont(int pixelSize) {
    QFont font(QStringLiteral("Courier New"));
    font.setBold(true);
    font.setPixelSize(pixelSize);
    return font;
}

// Puts what is typed into capitals as it is typed (a currency code: „eur“ becomes „EUR“); the
// box stays modified, so that it writes its text as typed.
void TypeInCapitals(QLineEdit* edit) {
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& text) {
        const QString upper = text.toUpper();
        if (upper == text)
            return;
        const int cursor = edit->cursorPosition();
        edit->setText(upper);
        edit->setCursorPosition(cursor);
        edit->setModified(true);
    });
}

// "Запис": a tick, then the same greyed for the disabled button.
QPixmap SaveGlyph() {
    QPixmap glyph(32, 16);
    glyph.fill(Qt::magenta);
    QPainter p(&glyph);
    p.setRenderHint(QPainter::Antialiasing);
    const QPolygon tick({QPoint(3, 8), QPoint(6, 12), QPoint(13, 3)});
    p.setPen(QPen(QColor(0, 128, 0), 2.5));
    p.drawPolyline(tick);
    p.setPen(QPen(QColor(128, 128, 128), 2.5));
    p.drawPolyline(tick.translated(16, 0));
    p.end();
    return glyph;
}

// "Отказ": a cross.
QPixmap CancelGlyph() {
    QPixmap glyph(16, 16);
    glyph.fill(Qt::magenta);
    QPainter p(&glyph);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(192, 0, 0), 2.5));
    p.drawLine(4, 4, 12, 12);
    p.drawLine(12, 4, 4, 12);
    p.end();
    return glyph;
}

} // namespace

TPaperFormEdit::TPaperFormEdit(paperforms::TOrderKind kind, TDataSource* source, QWidget* parent)
    : TForm(parent), FKind(kind) {
    const paperforms::TPaperForm& form = paperforms::PaperForm(kind);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    SetPosition(poScreenCenter);
    setFixedSize(form.Width, form.Height);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(0, 0, form.Width, form.Height);
    Image1->setPixmap(QPixmap::fromImage(paperforms::PaperFormPicture(kind)));
    RegisterComponent(Image1);

    CreateBoxes(source);
    CreateAmountWords();
    CreateButtons();
}

void TPaperFormEdit::CreateAmountWords() {
    const paperforms::TPaperForm& form = paperforms::PaperForm(FKind);
    if (!form.WordsBox)
        return;
    const auto boxes = form.Boxes;
    for (std::size_t i = 0; i < boxes.size(); ++i)
        if (qstrcmp(boxes[i].Field, form.AmountField) == 0)
            FAmountEdit = FDBEdits[i];
    AmountWords = new QLabel(this);
    AmountWords->setObjectName(QStringLiteral("AmountWords"));
    AmountWords->setAccessibleName(QStringLiteral("Словом"));
    AmountWords->setGeometry(form.WordsBox->Rect());
    AmountWords->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    AmountWords->setContentsMargins(TextMargin, 0, TextMargin, 0);
    QPalette palette = AmountWords->palette();
    palette.setColor(QPalette::WindowText, kBoxFontColor);
    AmountWords->setPalette(palette);
    RegisterComponent(AmountWords);
    for (TDBEdit* edit : {FAmountEdit, FCurrencyEdit})
        if (edit)
            connect(edit, &QLineEdit::textChanged, this, [this] { UpdateAmountWords(); });
    UpdateAmountWords();
}

TPaperFormEdit::~TPaperFormEdit() {
    for (TDBEdit* edit : FDBEdits)
        disconnect(edit, nullptr, this, nullptr);
}

void TPaperFormEdit::UpdateAmountWords() {
    const QString words = bgbank::AmountInWords(FAmountEdit ? FAmountEdit->text() : QString(),
                                                FCurrencyEdit ? FCurrencyEdit->text() : QString());
    const paperforms::TTextMeasure measure{
        [](const QString& text, double size) {
            return double(QFontMetrics(BoxFont(int(size))).horizontalAdvance(text));
        },
        [](double size) { return double(QFontMetrics(BoxFont(int(size))).lineSpacing()); }};
    const QSizeF room(AmountWords->width() - 2 * TextMargin, AmountWords->height());
    const paperforms::TTextFit fit =
        paperforms::FitText(words, room, kBoxPixelSize, WordsFloorPixelSize, 1, measure);
    AmountWords->setFont(BoxFont(int(fit.Size)));
    AmountWords->setText(fit.Lines.join(QLatin1Char('\n')));
}

void TPaperFormEdit::CreateBoxes(TDataSource* source) {
    const auto boxes = paperforms::PaperForm(FKind).Boxes;
    TDataSet* dataSet = source ? source->DataSet() : nullptr;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const paperforms::TBox& box = boxes[i];
        auto* edit = new TDBEdit(this);
        const QString name = QStringLiteral("DBEdit%1").arg(i + 1);
        edit->Name = name;
        edit->setObjectName(name);
        edit->SetBorder(false);
        edit->SetColor(kBoxColor);
        edit->SetFontColor(kBoxFontColor);
        QPalette disabled = edit->palette();
        disabled.setColor(QPalette::Disabled, QPalette::Base, kDisabledBoxColor);
        edit->setPalette(disabled);
        edit->setGeometry(box.Rect());
        const QString fieldName = QString::fromLatin1(box.Field);
        const TField* field = dataSet ? dataSet->FindField(fieldName) : nullptr;
        const int nominal = i < kHeaderBoxes ? kHeaderPixelSize : kBoxPixelSize;
        edit->setFont(
            BoxFont(field ? FittingPixelSize(nominal, WidestText(*field), box.Width) : nominal));
        edit->SetDataSource(source);
        edit->SetDataField(fieldName);
        if (const char* amount = paperforms::PaperForm(FKind).AmountField;
            amount && qstrcmp(box.Field, amount) == 0)
            edit->OnValidateText = [](const QString& text) {
                if (bgbank::HasMoreThanTwoDecimals(text))
                    throw EDatabaseError(bgbank::MoreThanTwoDecimalsMessage());
            };
        if (const char* currency = paperforms::PaperForm(FKind).CurrencyField;
            currency && qstrcmp(box.Field, currency) == 0) {
            TypeInCapitals(edit);
            FCurrencyEdit = edit;
        }
        if (!FDBEdits.empty())
            setTabOrder(FDBEdits.back(), edit);
        FDBEdits.push_back(edit);
        RegisterComponent(edit);
    }
}

void TPaperFormEdit::CreateButtons() {
    const QColor face = palette().color(QPalette::Midlight); // the 3D light face
    const auto make = [&](const char* name, int top, const QString& caption) {
        auto* button = new TFlatBtn(this);
        button->setObjectName(QLatin1String(name));
        button->setGeometry(316, top, 75, 25);
        button->SetColor(face);
        button->SetBtnCaption(caption);
        RegisterComponent(button);
        return button;
    };
    FlatBtn1 = make("FlatBtn1", 8, QStringLiteral("Запис"));
    FlatBtn1->SetGlyph(SaveGlyph());
    FlatBtn1->SetNumGlyphs(2);
    FlatBtn1->OnClick = [this](QObject* sender) { FlatBtn1Click(sender); };
    FlatBtn2 = make("FlatBtn2", 36, QStringLiteral("Отказ"));
    FlatBtn2->SetGlyph(CancelGlyph());
    FlatBtn2->OnClick = [this](QObject* sender) { FlatBtn2Click(sender); };
}

TDBEdit* TPaperFormEdit::DBEdit(int number) const {
    return number >= 1 && number <= int(FDBEdits.size()) ? FDBEdits[std::size_t(number - 1)]
                                                         : nullptr;
}

void TPaperFormEdit::FlatBtn1Click(QObject*) {
    // The flat button took the focus first, so the box being typed in has written its text. A
    // box whose text was refused then still holds it, modified, and has shown the refusal; the
    // box that has the focus now (when the click came without a focus change) writes here.
    for (TDBEdit* edit : FDBEdits) {
        if (!edit->isModified())
            continue;
        if (edit->hasFocus()) {
            try {
                edit->UpdateRecord();
                continue;
            } catch (...) {
                HandleException(std::current_exception());
            }
        }
        edit->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (OnSave) {
        try {
            OnSave();
        } catch (...) {
            HandleException(std::current_exception());
            return;
        }
    }
    SetModalResult(mrOk);
}

void TPaperFormEdit::FlatBtn2Click(QObject*) {
    SetModalResult(mrCancel);
}

void TPaperFormEdit::FollowFormEdition() {
    const paperforms::TPaperForm& form = paperforms::PaperForm(FKind);
    const auto boxOf = [&](const char* field) -> TDBEdit* {
        for (TDBEdit* edit : FDBEdits)
            if (edit->DataField().compare(QLatin1String(field), Qt::CaseInsensitive) == 0)
                return edit;
        return nullptr;
    };
    const paperforms::TFormEdition edition = paperforms::EditionOf(form, [&](const char* field) {
        const TDBEdit* edit = boxOf(field);
        const TField* value = edit ? edit->Field() : nullptr;
        return value ? value->AsString() : QString();
    });
    for (const char* field : form.DroppedFields)
        if (TDBEdit* edit = boxOf(field))
            edit->setEnabled(edition == paperforms::TFormEdition::fePrevious);
}

int TPaperFormEdit::FittingPixelSize(int nominal, const QString& widest, int boxWidth) {
    for (int size = nominal; size > 1; --size)
        if (QFontMetrics(BoxFont(size)).horizontalAdvance(widest) + 2 * TextMargin <= boxWidth)
            return size;
    return 1;
}

QString TPaperFormEdit::WidestText(const TField& field) {
    switch (field.DataType()) {
    case TFieldType::ftString:
        return QString(field.Size(), QChar(0x0416)); // Ж; the font is monospaced
    case TFieldType::ftDate:
        return QStringLiteral("30.09.2024"); // the box writes dates as dd.MM.yyyy
    case TFieldType::ftFloat:
        return QString(field.Tag() > 0 ? field.Tag() : 12, QLatin1Char('9'));
    default:
        return QString(field.DisplayWidth(), QLatin1Char('9'));
    }
}
