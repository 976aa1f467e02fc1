#include "components/store/StoreFormKinds.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLocale>
#include <QPalette>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSplitter>
#include <QTabWidget>
#include <QTimeEdit>
#include <algorithm>
#include <optional>
#include <vector>

#include "components/search/FindFirstNextAdv.h"
#include "components/store/StoreForm.h"
#include "components/store/StoreText.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/Form.h"
#include "platform/ui/RadioGroup.h"

namespace {

// The form's component of that name; none for an empty name.
QObject* Component(TForm& form, const QString& name) {
    return name.isEmpty() ? nullptr : form.FindComponent(name);
}

std::optional<int> Integer(const QString& text) {
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

QString Number(int value) {
    return QString::number(value);
}

// ---- collecting -------------------------------------------------------------------------

QString SplitterEntries(const QSplitter& splitter) {
    auto entry = [](const QWidget& control) {
        return control.objectName() + ':' + Number(control.width()) + ':' +
               Number(control.height()) + ';';
    };
    QString text = entry(splitter);
    for (int i = 0; i < splitter.count(); ++i)
        text += entry(*splitter.widget(i));
    return text;
}

QString FieldsEntry(const TDBGrid& grid) {
    QString text = grid.objectName() + '-';
    const TDBGridColumns& columns = grid.Columns();
    for (int i = 0; i < columns.Count(); ++i) {
        const TColumn* column = columns[i];
        const int style =
            column->ButtonStyle >= 0 && column->ButtonStyle <= 2 ? column->ButtonStyle : 0;
        text += column->FieldName + ':' + Number(column->Width()) + '/' + Number(style) + '/' +
                Number(ColorValue(column->Color)) + '/' + Number(ColorValue(column->FontColor)) +
                ',';
    }
    return text + ';';
}

QString DateTimeValue(const QDateTimeEdit& picker) {
    if (qobject_cast<const QTimeEdit*>(&picker))
        return LongTimeText(picker.time());
    return ShortDateText(picker.date());
}

// ---- restoring --------------------------------------------------------------------------

// A control's width or height. A pane of a splitter takes it along the splitter's orientation,
// as a drag of the splitter's handle gives it: its neighbour gains or loses the difference.
void SetControlSize(QWidget& control, std::optional<int> width, std::optional<int> height) {
    auto* splitter = qobject_cast<QSplitter*>(control.parentWidget());
    if (splitter) {
        const std::optional<int> size = splitter->orientation() == Qt::Horizontal ? width : height;
        const int index = splitter->indexOf(&control);
        QList<int> sizes = splitter->sizes();
        if (!size || index < 0 || sizes.size() < 2)
            return;
        const int neighbour = index + 1 < sizes.size() ? index + 1 : index - 1;
        const int total = sizes[index] + sizes[neighbour];
        sizes[index] = std::clamp(*size, 0, total);
        sizes[neighbour] = total - sizes[index];
        splitter->setSizes(sizes);
        return;
    }
    if (width)
        control.resize(std::max(0, *width), control.height());
    if (height)
        control.resize(control.width(), std::max(0, *height));
}

// One column item of a Fields entry: field name ":" width "/" button style "/" colour "/" font
// colour (the colours are missing in texts of the older single table).
struct TColumnItem {
    QString FieldName;
    int Width = 0;
    int ButtonStyle = 0;
    std::optional<QColor> Color, FontColor;
};

// The item's parts, or the reason it cannot be applied to the grid.
std::optional<TColumnItem> ReadColumnItem(const TDBGrid& grid, const QString& item,
                                          QString& fault) {
    TStoreText text(item);
    TColumnItem column;
    column.FieldName = text.UpTo(':');
    const QStringList parts = text.Rest().split('/');
    const std::optional<int> width = Integer(parts.value(0));
    if (!width) {
        fault = QStringLiteral("the width of %1 is not a number").arg(column.FieldName);
        return std::nullopt;
    }
    column.Width = *width;
    const QChar style = parts.value(1).isEmpty() ? QChar() : parts[1][0];
    column.ButtonStyle = style == '1' ? 1 : style == '2' ? 2 : 0;
    if (parts.size() > 4) {
        fault = QStringLiteral("the column %1 holds more numbers than this version writes")
                    .arg(column.FieldName);
        return std::nullopt;
    }
    for (const auto& [index, target] : {std::pair{2, &column.Color}, {3, &column.FontColor}}) {
        const QString value = parts.value(index);
        if (value.isEmpty())
            continue;
        const std::optional<int> number = Integer(value);
        if (!number) {
            fault = QStringLiteral("a colour of %1 is not a number").arg(column.FieldName);
            return std::nullopt;
        }
        *target = ColorOfValue(*number);
    }
    const TDataSet* dataSet = grid.DataSet();
    if (!dataSet || !dataSet->FindField(column.FieldName)) {
        fault = QStringLiteral("no field %1").arg(column.FieldName);
        return std::nullopt;
    }
    return column;
}

// Adds the column when its field is visible.
void AddColumn(TDBGrid& grid, const TColumnItem& item) {
    TField* field = grid.DataSet()->FindField(item.FieldName);
    if (!field->Visible())
        return;
    TColumn* column = grid.Columns().Add();
    column->FieldName = field->FieldName();
    column->SetWidth(item.Width);
    column->ButtonStyle = item.ButtonStyle;
    if (item.Color)
        column->Color = *item.Color;
    if (item.FontColor)
        column->FontColor = *item.FontColor;
}

void Skip(TRestoreSkips* skips, const QString& component, const QString& note) {
    if (skips)
        skips->Skip(component, note);
}

void AddVisibleFields(TDBGrid& grid) {
    TDataSet* dataSet = grid.DataSet();
    if (!dataSet)
        return;
    for (const auto& field : dataSet->Fields())
        if (field->Visible() && grid.Columns().IndexOfField(field.get()) < 0)
            grid.Columns().Add()->FieldName = field->FieldName();
}

// Shared by the kinds whose entries are name ":" value ";": calls apply for each entry.
template <class TApply> void RestoreNameValues(TForm& form, const QString& text, TApply apply) {
    TStoreText rest(text);
    while (!rest.IsEmpty()) {
        const QString name = rest.UpTo(':');
        const qsizetype mark = rest.Mark();
        const QString value = rest.UpTo(';');
        if (rest.Unchanged(mark))
            return;
        if (QObject* component = Component(form, name))
            apply(*component, value);
    }
}

// Shared by the kinds whose entries are name ":" value ";" carriage return.
template <class TApply> void RestoreNameValueLines(TForm& form, const QString& text, TApply apply) {
    TStoreText rest(text);
    while (!rest.IsEmpty()) {
        const QString name = rest.UpTo(':');
        const QString value = rest.Before(';');
        apply(Component(form, name), name, value);
        const qsizetype mark = rest.Mark();
        rest.SkipThrough('\r');
        if (rest.Unchanged(mark))
            return;
    }
}

// The locale's long time format without its time zone, which a time of day does not hold.
QString TimeFormat() {
    QString format = QLocale().timeFormat(QLocale::LongFormat);
    static const QRegularExpression zone(QStringLiteral("\\s*\\bt\\b\\s*$"));
    return format.remove(zone).trimmed();
}

// Reads one number of 1 to maxDigits digits (exactly digits when exact).
std::optional<int> ReadDigits(const QString& text, qsizetype& at, int maxDigits, bool exact) {
    int value = 0;
    int digits = 0;
    while (digits < maxDigits && at < text.size() && text[at].isDigit() &&
           text[at].unicode() < 128) {
        value = value * 10 + (text[at].unicode() - '0');
        ++at;
        ++digits;
    }
    if (digits == 0 || (exact && digits != maxDigits))
        return std::nullopt;
    return value;
}

} // namespace

// ---- colours and dates ------------------------------------------------------------------------

int ColorValue(const QColor& color) {
    const QColor rgb = color.isValid() ? color.toRgb() : QColor(Qt::white);
    return rgb.red() | (rgb.green() << 8) | (rgb.blue() << 16);
}

QColor ColorOfValue(int value) {
    if (value >= 0)
        return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
    const QPalette palette = QGuiApplication::palette();
    switch (value & 0xFF) {
    case 8: // clWindowText
        return palette.color(QPalette::Text);
    case 13: // clHighlight
        return palette.color(QPalette::Highlight);
    case 14: // clHighlightText
        return palette.color(QPalette::HighlightedText);
    case 15: // clBtnFace
        return palette.color(QPalette::Button);
    case 18: // clBtnText
        return palette.color(QPalette::ButtonText);
    default: // clWindow and the rest
        return palette.color(QPalette::Base);
    }
}

// The locale's short date format with its year in four digits.
QString FourDigitYearFormat() {
    QString format = QLocale().dateFormat(QLocale::ShortFormat);
    static const QRegularExpression year(QStringLiteral("y+"));
    return format.replace(year, QStringLiteral("yyyy"));
}

QString ShortDateText(const QDate& date) {
    return QLocale().toString(date, FourDigitYearFormat());
}

QDate ReadShortDate(const QString& input) {
    const QString format = QLocale().dateFormat(QLocale::ShortFormat);
    const QString text = input.trimmed();
    qsizetype at = 0;
    int day = -1, month = -1, year = -1;
    for (qsizetype f = 0; f < format.size();) {
        const QChar c = format[f];
        if (c == '\'') {
            // A quoted literal; '' is one quote.
            qsizetype end = f + 1;
            QString literal;
            while (end < format.size()) {
                if (format[end] == '\'') {
                    if (end + 1 < format.size() && format[end + 1] == '\'') {
                        literal += '\'';
                        end += 2;
                        continue;
                    }
                    break;
                }
                literal += format[end++];
            }
            if (f + 1 == end && end < format.size()) // '' outside a literal
                literal = QStringLiteral("'");
            if (text.mid(at, literal.size()).compare(literal, Qt::CaseInsensitive) != 0)
                return QDate();
            at += literal.size();
            f = end + 1;
            continue;
        }
        if (c == 'd' || c == 'M' || c == 'y') {
            qsizetype run = f;
            while (run < format.size() && format[run] == c)
                ++run;
            const qsizetype count = run - f;
            f = run;
            if ((c != 'y' && count > 2) || (c == 'y' && count != 2 && count != 4))
                return QLocale().toDate(text, QLocale::ShortFormat); // names of days or months
            // The year in two or four digits, whichever the format says.
            const qsizetype from = at;
            const std::optional<int> value = ReadDigits(text, at, c == 'y' ? 4 : 2, false);
            if (!value || (c == 'y' && at - from != 2 && at - from != 4))
                return QDate();
            if (c == 'd')
                day = *value;
            else if (c == 'M')
                month = *value;
            else
                year = at - from == 2 ? (*value < 50 ? 2000 + *value : 1900 + *value) : *value;
            continue;
        }
        if (at >= text.size() || text[at] != c)
            return QDate();
        ++at;
        ++f;
    }
    if (at != text.size() || day < 0 || month < 0 || year < 0)
        return QDate();
    return QDate(year, month, day);
}

QString LongTimeText(const QTime& time) {
    return QLocale().toString(time, TimeFormat());
}

QTime ReadLongTime(const QString& text) {
    return QLocale().toTime(text.trimmed(), TimeFormat());
}

// ---- the kinds ----------------------------------------------------------------------------

namespace {

// What one component of the kind adds to the kind's text.
QString CollectSplitter(const QObject& c) {
    return SplitterEntries(static_cast<const QSplitter&>(c));
}
QString CollectFields(const QObject& c) {
    return FieldsEntry(static_cast<const TDBGrid&>(c));
}
QString CollectCheckBox(const QObject& c) {
    return c.objectName() + (static_cast<const QCheckBox&>(c).isChecked() ? ":1;" : ":0;");
}
QString CollectRadioGroup(const QObject& c) {
    return c.objectName() + ':' + Number(static_cast<const TRadioGroup&>(c).ItemIndex()) + ';';
}
QString CollectRadioButton(const QObject& c) {
    return static_cast<const QRadioButton&>(c).isChecked() ? c.objectName() + ';' : QString();
}
QString CollectPageControl(const QObject& c) {
    return c.objectName() + ':' + Number(static_cast<const QTabWidget&>(c).currentIndex()) + ';';
}
QString CollectDateTime(const QObject& c) {
    return c.objectName() + ':' + DateTimeValue(static_cast<const QDateTimeEdit&>(c)) + ";\r";
}
QString CollectComboBox(const QObject& c) {
    return c.objectName() + ':' + Number(static_cast<const QComboBox&>(c).currentIndex()) + ";\r";
}
QString CollectFindFirstNextAdv(const QObject& c) {
    const auto& bar = static_cast<const TFindFirstNextAdv&>(c);
    return c.objectName() + ':' + (bar.CaseSensitive() ? '1' : '0') + ' ' + Number(bar.KindFind()) +
           ' ' + Number(bar.StringKindFind()) + ' ' + bar.SearchText() + ";\r";
}
QString CollectDialog(const QObject& c) {
    return c.objectName() + ':' + static_cast<const QFileDialog&>(c).directory().absolutePath() +
           ";\r";
}

// One kind of stored state: its number, the class of its components, what a component adds to
// the kind's text, and what applies the text again.
struct TStoreKind {
    TSaveOption Kind;
    const QMetaObject* Class;
    QString (*Collect)(const QObject& component);
    void (*Restore)(TForm& form, const QString& text, bool addAllVisibleFields,
                    TRestoreSkips* skips);
};

const TStoreKind StoreKinds[] = {
    {soSplitters, &QSplitter::staticMetaObject, CollectSplitter,
     [](TForm& f, const QString& t, bool, TRestoreSkips*) { RestoreSplitters(f, t); }},
    {soFields, &TDBGrid::staticMetaObject, CollectFields,
     [](TForm& f, const QString& t, bool all, TRestoreSkips* s) { RestoreFields(f, t, all, s); }},
    {soCheckBoxses, &QCheckBox::staticMetaObject, CollectCheckBox,
     [](TForm& f, const QString& t, bool, TRestoreSkips*) { RestoreCheckBoxses(f, t); }},
    {soRadioGroups, &TRadioGroup::staticMetaObject, CollectRadioGroup,
     [](TForm& f, const QString& t, bool, TRestoreSkips*) { RestoreRadioGroups(f, t); }},
    {soRadioButtons, &QRadioButton::staticMetaObject, CollectRadioButton,
     [](TForm& f, const QString& t, bool, TRestoreSkips*) { RestoreRadioButtons(f, t); }},
    {soPageControls, &QTabWidget::staticMetaObject, CollectPageControl,
     [](TForm& f, const QString& t, bool, TRestoreSkips*) { RestorePageControls(f, t); }},
    {soDateTime, &QDateTimeEdit::staticMetaObject, CollectDateTime,
     [](TForm& f, const QString& t, bool, TRestoreSkips* s) { RestoreDateTime(f, t, s); }},
    {soComboBox, &QComboBox::staticMetaObject, CollectComboBox,
     [](TForm& f, const QString& t, bool, TRestoreSkips*) { RestoreComboBox(f, t); }},
    {soFindFirstNextAdv, &TFindFirstNextAdv::staticMetaObject, CollectFindFirstNextAdv,
     [](TForm& f, const QString& t, bool, TRestoreSkips* s) { RestoreFindFirstNextAdv(f, t, s); }},
    {soDialogs, &QFileDialog::staticMetaObject, CollectDialog,
     [](TForm& f, const QString& t, bool, TRestoreSkips*) { RestoreDialogs(f, t); }},
};

static_assert(std::size(StoreKinds) == soDialogs, "one registry entry for each kind 1 to 10");

const TStoreKind* FindStoreKind(int kind) {
    for (const TStoreKind& entry : StoreKinds)
        if (entry.Kind == kind)
            return &entry;
    return nullptr;
}

} // namespace

TKindTexts CollectKinds(const TForm& form) {
    TKindTexts texts;
    for (QObject* component : form.Components())
        for (const TStoreKind& kind : StoreKinds)
            if (component->metaObject()->inherits(kind.Class))
                texts[kind.Kind] += kind.Collect(*component);
    return texts;
}

void RestoreSplitters(TForm& form, const QString& text) {
    TStoreText rest(text);
    while (!rest.IsEmpty()) {
        const QString name = rest.UpTo(':');
        const QString width = rest.UpTo(':');
        const qsizetype mark = rest.Mark();
        const QString height = rest.UpTo(';');
        if (rest.Unchanged(mark))
            return;
        if (auto* control = qobject_cast<QWidget*>(Component(form, name)))
            SetControlSize(*control, Integer(width), Integer(height));
    }
}

void RestoreFields(TForm& form, const QString& text, bool addAllVisibleFields,
                   TRestoreSkips* skips) {
    TStoreText rest(text);
    while (!rest.IsEmpty()) {
        const bool cut = !rest.Contains(';');
        TStoreText entry(cut ? rest.Rest() : rest.UpTo(';'));
        const QString gridName = entry.UpTo('-');
        if (cut) {
            Skip(skips, gridName,
                 QStringLiteral("Fields: the entry of %1 is cut short").arg(gridName));
            return;
        }
        auto* grid = qobject_cast<TDBGrid*>(Component(form, gridName));
        if (!grid) {
            Skip(skips, gridName, QStringLiteral("Fields: no grid named \"%1\"").arg(gridName));
            continue;
        }
        // Every item is read before the columns change: an entry none of whose items can be
        // applied leaves the grid as it is.
        std::vector<TColumnItem> items;
        bool hadItems = false;
        for (const QString& item : entry.Rest().split(',', Qt::SkipEmptyParts)) {
            hadItems = true;
            QString fault;
            if (std::optional<TColumnItem> column = ReadColumnItem(*grid, item, fault))
                items.push_back(*column);
            else
                Skip(skips, gridName, QStringLiteral("Fields: %1: %2").arg(gridName, fault));
        }
        if (hadItems && items.empty())
            continue;
        TColumnsUpdateGuard update(grid->Columns());
        grid->Columns().Clear();
        for (const TColumnItem& item : items)
            AddColumn(*grid, item);
        if (addAllVisibleFields)
            AddVisibleFields(*grid);
    }
}

void RestoreCheckBoxses(TForm& form, const QString& text) {
    RestoreNameValues(form, text, [](QObject& component, const QString& value) {
        if (auto* box = qobject_cast<QCheckBox*>(&component))
            box->setChecked(value != QLatin1String("0"));
    });
}

void RestoreRadioGroups(TForm& form, const QString& text) {
    RestoreNameValues(form, text, [](QObject& component, const QString& value) {
        auto* group = qobject_cast<TRadioGroup*>(&component);
        if (const std::optional<int> index = Integer(value); group && index)
            group->SetItemIndex(*index);
    });
}

void RestoreRadioButtons(TForm& form, const QString& text) {
    TStoreText rest(text);
    while (!rest.IsEmpty()) {
        const qsizetype mark = rest.Mark();
        const QString name = rest.UpTo(';');
        if (rest.Unchanged(mark))
            return;
        if (auto* button = qobject_cast<QRadioButton*>(Component(form, name)))
            button->setChecked(true);
    }
}

void RestorePageControls(TForm& form, const QString& text) {
    RestoreNameValues(form, text, [](QObject& component, const QString& value) {
        auto* pages = qobject_cast<QTabWidget*>(&component);
        const std::optional<int> index = Integer(value);
        if (pages && index && *index >= 0 && *index < pages->count())
            pages->setCurrentIndex(*index);
    });
}

void RestoreDateTime(TForm& form, const QString& text, TRestoreSkips* skips) {
    RestoreNameValueLines(
        form, text, [skips](QObject* component, const QString& name, const QString& value) {
            auto* picker = qobject_cast<QDateTimeEdit*>(component);
            if (!picker) {
                Skip(skips, name,
                     QStringLiteral("DateTime: no date picker named \"%1\"").arg(name));
                return;
            }
            if (qobject_cast<QTimeEdit*>(picker)) {
                if (const QTime time = ReadLongTime(value); time.isValid())
                    picker->setTime(time);
                else
                    Skip(skips, name,
                         QStringLiteral("DateTime: %1: the time \"%2\" does not read")
                             .arg(name, value));
            } else if (const QDate date = ReadShortDate(value); date.isValid()) {
                picker->setDate(date);
            } else {
                Skip(
                    skips, name,
                    QStringLiteral("DateTime: %1: the date \"%2\" does not read").arg(name, value));
            }
        });
}

void RestoreComboBox(TForm& form, const QString& text) {
    RestoreNameValueLines(form, text, [](QObject* component, const QString&, const QString& value) {
        auto* combo = qobject_cast<QComboBox*>(component);
        const std::optional<int> index = Integer(value);
        if (combo && index && *index >= -1 && *index < combo->count())
            combo->setCurrentIndex(*index);
    });
}

void RestoreFindFirstNextAdv(TForm& form, const QString& text, TRestoreSkips* skips) {
    TStoreText rest(text);
    while (!rest.IsEmpty() && rest.Contains('\r')) {
        TStoreText line(rest.UpTo('\r'));
        const QString name = line.UpTo(':');
        QObject* component = Component(form, name);
        if (!component)
            continue;
        auto* bar = qobject_cast<TFindFirstNextAdv*>(component);
        if (!bar) {
            Skip(skips, name, QStringLiteral("FindFirstNextAdv: %1 is not a search bar").arg(name));
            continue;
        }
        int values[3];
        bool read = true;
        for (int& value : values) {
            const std::optional<int> number = Integer(line.UpTo(' '));
            read = read && number;
            value = number.value_or(0);
        }
        if (!read) {
            Skip(skips, name,
                 QStringLiteral("FindFirstNextAdv: an option of %1 is not a number").arg(name));
            continue;
        }
        bar->SetCaseSensitive(values[0] == 1);
        bar->SetKindFind(values[1] == 1 ? kfAll : values[1] == 2 ? kfField : kfInCol);
        bar->SetStringKindFind(values[2] >= 1 && values[2] <= 3 ? TStringKindFind(values[2])
                                                                : skfContain);
        bar->SetSearchText(line.Before(';'));
    }
}

void RestoreDialogs(TForm& form, const QString& text) {
    RestoreNameValueLines(form, text, [](QObject* component, const QString&, const QString& value) {
        auto* dialog = qobject_cast<QFileDialog*>(component);
        if (dialog && !value.isEmpty() && QDir(value).exists())
            dialog->setDirectory(value);
    });
}

void RestoreKind(TForm& form, int kind, const QString& text, bool addAllVisibleFields,
                 TRestoreSkips* skips) {
    if (const TStoreKind* entry = FindStoreKind(kind))
        entry->Restore(form, text, addAllVisibleFields, skips);
}

// ---- keeping what was skipped -------------------------------------------------------------

void TRestoreSkips::Skip(const QString& component, const QString& note) {
    if (!Components.contains(component, Qt::CaseInsensitive))
        Components << component;
    Notes << note;
}

QList<TKindEntry> KindEntries(int kind, const QString& text) {
    const QChar terminator = kind >= soDateTime ? QChar('\r') : QChar(';');
    const QChar nameEnd = kind == soFields         ? QChar('-')
                          : kind == soRadioButtons ? QChar(';')
                                                   : QChar(':');
    QList<TKindEntry> entries;
    for (qsizetype at = 0; at < text.size();) {
        qsizetype end = text.indexOf(terminator, at);
        end = end < 0 ? text.size() : end + 1;
        const QString entry = text.mid(at, end - at);
        const qsizetype name = entry.indexOf(nameEnd);
        entries.append({name < 0 ? entry : entry.left(name), entry});
        at = end;
    }
    return entries;
}

namespace {

QString EntriesOf(const QList<TKindEntry>& entries, const QString& name) {
    QString text;
    for (const TKindEntry& entry : entries)
        if (entry.Name.compare(name, Qt::CaseInsensitive) == 0)
            text += entry.Text;
    return text;
}

// The stored entries worth keeping: an entry cut short would run into the next one.
QList<TKindEntry> WholeEntries(int kind, const QString& text) {
    const QChar terminator = kind >= soDateTime ? QChar('\r') : QChar(';');
    QList<TKindEntry> entries = KindEntries(kind, text);
    entries.removeIf([terminator](const TKindEntry& e) { return !e.Text.endsWith(terminator); });
    return entries;
}

} // namespace

QString KeepSkippedEntries(int kind, const QString& current, const QString& baseline,
                           const QString& stored, const QStringList& skipped) {
    const QList<TKindEntry> now = KindEntries(kind, current), before = KindEntries(kind, baseline),
                            kept = WholeEntries(kind, stored);
    QString text;
    QStringList written;
    for (const TKindEntry& entry : now) {
        if (!skipped.contains(entry.Name, Qt::CaseInsensitive)) {
            text += entry.Text;
            continue;
        }
        if (written.contains(entry.Name, Qt::CaseInsensitive))
            continue;
        written << entry.Name;
        const QString entries = EntriesOf(now, entry.Name);
        const QString stored = EntriesOf(kept, entry.Name);
        text += entries == EntriesOf(before, entry.Name) && !stored.isEmpty() ? stored : entries;
    }
    for (const QString& name : skipped)
        if (!written.contains(name, Qt::CaseInsensitive) && EntriesOf(now, name).isEmpty())
            text += EntriesOf(kept, name);
    return text;
}
