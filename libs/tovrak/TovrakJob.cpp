#include "libs/tovrak/TovrakJob.h"

#include "libs/paperforms/PaperForms.h"
#include "platform/base/RegularFile.h"
#include "platform/base/Windows1251.h"

#include <QRegularExpression>
#include <algorithm>
#include <array>
#include <memory>

namespace tovrak {

namespace {

// A layout entry's start and width stay far below what a line's length can count.
constexpr int MaxLineLength = 100000;

// The seven header values, in file order, with the names the operator knows them by.
const char* const HeaderNames[] = {
    "вид на нареждането", "Отляво", "Отгоре", "Мащаб X", "Мащаб Y", "Копия", "На стр."};

QString HeaderError(const QString& fileName, const QString& what) {
    return QString("Грешен първи ред (настройки за печат) в %1: %2.").arg(fileName, what);
}

QString LayoutError(const QString& fileName, const QString& what) {
    return QString("Грешен ред на полетата в %1: %2.").arg(fileName, what);
}

// Splits the text into lines at LF, dropping the CR of each CR LF.
QStringList SplitLines(const QString& text) {
    QStringList lines = text.split(QChar('\n'));
    for (QString& line : lines)
        if (line.endsWith(QChar('\r')))
            line.chop(1);
    return lines;
}

// Line 1: seven integers, each followed by ";".
std::variant<TTovrakJob, QString> ParseHeader(const QString& line, const QString& fileName) {
    if (line.trimmed().isEmpty())
        return HeaderError(fileName, "редът липсва или е празен");
    if (!line.trimmed().endsWith(QChar(';')))
        return HeaderError(fileName, "последната стойност не е завършена с \";\"");
    QStringList parts = line.trimmed().split(QChar(';'));
    parts.removeLast();
    if (parts.size() != 7)
        return HeaderError(fileName, QString("очакват се 7 стойности, а има %1").arg(parts.size()));
    int values[7];
    for (int i = 0; i < 7; ++i) {
        bool ok = false;
        values[i] = parts[i].trimmed().toInt(&ok);
        if (!ok)
            return HeaderError(fileName, QString("стойността \"%1\" за %2 не е цяло число")
                                             .arg(parts[i], QString::fromUtf8(HeaderNames[i])));
    }
    TTovrakJob job;
    job.Kind = values[0];
    job.Left = values[1];
    job.Top = values[2];
    job.ScaleX = values[3];
    job.ScaleY = values[4];
    job.Copies = values[5];
    job.PerSheet = values[6];
    if (!paperforms::PaperFormOfJobCode(job.Kind))
        return HeaderError(
            fileName,
            QString("непознат вид на нареждането %1 (очаква се 1, 2 или 3)").arg(job.Kind));
    for (int i = 3; i < 7; ++i)
        if (values[i] < 1)
            return HeaderError(fileName, QString("%1 трябва да е поне 1, а е %2")
                                             .arg(QString::fromUtf8(HeaderNames[i]))
                                             .arg(values[i]));
    return job;
}

// Line 2: entries name(start,width); with a ";" after every entry.
std::variant<std::vector<TJobField>, QString> ParseLayout(const QString& line,
                                                          const QString& fileName) {
    static const QRegularExpression entry(
        QRegularExpression::anchoredPattern(R"(\s*([A-Za-z_][A-Za-z0-9_]*)\((\d+),(\d+)\)\s*)"));
    const QString text = line.trimmed();
    if (text.isEmpty())
        return LayoutError(fileName, "редът липсва или е празен");
    if (!text.endsWith(QChar(';')))
        return LayoutError(fileName, "последният запис не е завършен с \";\"");
    QStringList parts = text.split(QChar(';'));
    parts.removeLast();
    std::vector<TJobField> fields;
    for (const QString& part : parts) {
        const QRegularExpressionMatch m = entry.match(part);
        if (!m.hasMatch())
            return LayoutError(fileName,
                               QString("записът \"%1\" не е от вида име(начало,ширина)").arg(part));
        bool startOk = false, widthOk = false;
        TJobField field{m.captured(1), m.captured(2).toInt(&startOk),
                        m.captured(3).toInt(&widthOk)};
        if (!startOk || !widthOk || field.Start > MaxLineLength || field.Width > MaxLineLength)
            return LayoutError(fileName, QString("в записа \"%1\" началото и ширината трябва да "
                                                 "са най-много %2")
                                             .arg(part)
                                             .arg(MaxLineLength));
        if (field.Start < 1 || field.Width < 1)
            return LayoutError(fileName, QString("в записа \"%1\" началото и ширината трябва да "
                                                 "са поне 1")
                                             .arg(part));
        fields.push_back(field);
    }
    return fields;
}

QStringList CutValues(const QString& line, const std::vector<TJobField>& fields) {
    QStringList values;
    for (const TJobField& field : fields) {
        QString value = line.mid(field.Start - 1, field.Width);
        while (!value.isEmpty() && value.back().isSpace())
            value.chop(1);
        values.append(value);
    }
    return values;
}

} // namespace

QString DecodeWindows1251(const QByteArray& bytes) {
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (char byte : bytes) {
        const char16_t c = cp1251::ToUnicode(std::uint8_t(byte));
        *out++ = QChar(c == 0 && byte != 0 ? char16_t(0xFFFD) : c); // 0x98 stands for nothing
    }
    return text;
}

TJobResult ParseTovrakJob(const QByteArray& bytes, const QString& fileName) {
    if (const qsizetype nul = bytes.indexOf('\0'); nul >= 0)
        return QString("Файлът за печат %1 съдържа нулев байт на ред %2: не е файл за печат.")
            .arg(fileName)
            .arg(bytes.left(nul).count('\n') + 1);
    const QStringList lines = SplitLines(DecodeWindows1251(bytes));
    if (lines.isEmpty() || lines[0].trimmed().isEmpty())
        return HeaderError(fileName, "редът липсва или е празен");
    auto header = ParseHeader(lines[0], fileName);
    if (auto* error = std::get_if<QString>(&header))
        return *error;
    TTovrakJob job = std::get<TTovrakJob>(header);

    auto layout = ParseLayout(lines.size() > 1 ? lines[1] : QString(), fileName);
    if (auto* error = std::get_if<QString>(&layout))
        return *error;
    job.Fields = std::get<std::vector<TJobField>>(layout);

    int length = 0; // a data line's characters: the layout's last column
    for (const TJobField& field : job.Fields)
        length = std::max(length, field.Start - 1 + field.Width);
    for (qsizetype i = 2; i < lines.size(); ++i) {
        if (lines[i].isEmpty())
            continue;
        if (lines[i].size() < length)
            return QString("Ред %1 на файла за печат %2 е прекъснат: има %3 знака, а редът на "
                           "полетата иска %4.")
                .arg(i + 1)
                .arg(fileName)
                .arg(lines[i].size())
                .arg(length);
        job.Orders.push_back(CutValues(lines[i], job.Fields));
    }
    if (job.Orders.empty())
        return QString("Във файла за печат %1 няма нито едно нареждане.").arg(fileName);
    return job;
}

TJobResult ReadTovrakJob(const QString& fileName) {
    const TRegularFileRead read = ReadRegularFile(fileName);
    if (read.Missing)
        return QString("Файлът за печат %1 не съществува.").arg(fileName);
    if (!read.Ok())
        return QString("Файлът за печат %1 %2. Нищо не е отпечатано.").arg(fileName, read.Error);
    return ParseTovrakJob(read.Bytes, fileName);
}

} // namespace tovrak
