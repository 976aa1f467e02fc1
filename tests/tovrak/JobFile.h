#pragma once
// Job files for the printing library's tests, written byte for byte as the program writes them:
// Windows-1251, CR LF after every line, each value padded with blanks to print width + 1.
#include <string>
#include <vector>

namespace tovrak::test {

struct TFieldSpec {
    std::string Name;
    int Width; // print width
};

// The fields of the budget order (f0 to f27) and of the credit transfer and direct debit
// (F0 to F17), with their print widths.
const std::vector<TFieldSpec>& PlNarFields();
const std::vector<TFieldSpec>& TransferFields();

std::string ToWindows1251(const std::string& utf8);

// "kind;left;top;scaleX;scaleY;copies;perSheet;"
std::string HeaderLine(int kind, int left, int top, int scaleX, int scaleY, int copies,
                       int perSheet);

// "name(start,width);..." with start columns 1, then each previous start + width + 1.
std::string LayoutLine(const std::vector<TFieldSpec>& fields);

// One data line: each UTF-8 value converted to Windows-1251 and padded to its width + 1.
std::string DataLine(const std::vector<TFieldSpec>& fields, const std::vector<std::string>& values);

// Header, layout and data lines (already Windows-1251 or ASCII), each ended by CR LF.
std::string JobFileBytes(const std::string& header, const std::string& layout,
                         const std::vector<std::string>& dataLines);

void WriteBytes(const std::string& path, const std::string& bytes);

} // namespace tovrak::test
