#pragma once
// The print job file as the program writes it: Windows-1251 text, CR LF lines.
//   line 1  kind;left;top;scaleX;scaleY;copies;perSheet;   (each value followed by ";")
//   line 2  name(start,width);name(start,width);...          (start columns 1-based)
//   line 3+ one fixed-width line per order
// Reading is pure: no window, no printer; a fault comes back as a Bulgarian message.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <variant>
#include <vector>

namespace tovrak {

// One entry of the layout line.
struct TJobField {
    QString Name; // as the job file spells it (f0 or F0)
    int Start;    // 1-based column of the value on a data line
    int Width;    // print width: the value's characters, without the separating blank
};

struct TTovrakJob {
    int Kind = 0;     // order kind code: 1 credit transfer, 2 budget order, 3 direct debit
    int Left = 0;     // "Отляво", millimetres
    int Top = 0;      // "Отгоре", millimetres
    int ScaleX = 100; // "Мащаб X", percent
    int ScaleY = 100; // "Мащаб Y", percent
    int Copies = 1;   // "Копия"
    int PerSheet = 1; // "На стр."
    std::vector<TJobField> Fields;
    std::vector<QStringList> Orders; // per order, the values in the order of Fields
};

// Either the job or the message that says what is wrong with the file.
using TJobResult = std::variant<TTovrakJob, QString>;

// Windows-1251 bytes to text (glibc iconv); a byte the code page lacks becomes U+FFFD.
QString DecodeWindows1251(const QByteArray& bytes);

// Parses the bytes of a job file; fileName only names the file in messages. Each value is cut
// out of its data line by start column and width, trailing blanks removed. Empty lines after the
// layout line are skipped. Faults: no header or layout line, a header without exactly seven
// values each ended by ";", a value that is not an integer, an unknown kind, copies, orders per
// sheet or a scale below 1, a layout entry that is not name(start,width), a data line shorter
// than the layout, a NUL byte anywhere, no data line.
TJobResult ParseTovrakJob(const QByteArray& bytes, const QString& fileName);

// Reads and parses the file; an unreadable file is a fault like the others, and so is a named
// pipe, a device or a folder of that name, refused before anything is read (RegularFile.h).
TJobResult ReadTovrakJob(const QString& fileName);

} // namespace tovrak
