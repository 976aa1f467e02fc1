#include "tests/tovrak/JobFile.h"

#include <fstream>
#include <iconv.h>
#include <stdexcept>

namespace tovrak::test {

const std::vector<TFieldSpec>& PlNarFields() {
    static const std::vector<TFieldSpec> fields = {
        {"f0", 17},  {"f1", 17},  {"f2", 17}, {"f3", 17},  {"f4", 26},  {"f5", 22},  {"f6", 8},
        {"f7", 30},  {"f8", 8},   {"f9", 3},  {"f10", 12}, {"f11", 35}, {"f12", 35}, {"f13", 18},
        {"f14", 8},  {"f15", 8},  {"f16", 8}, {"f17", 26}, {"f18", 13}, {"f19", 10}, {"f20", 10},
        {"f21", 26}, {"f22", 22}, {"f23", 8}, {"f24", 15}, {"f25", 3},  {"f26", 6},  {"f27", 6}};
    return fields;
}

const std::vector<TFieldSpec>& TransferFields() {
    static const std::vector<TFieldSpec> fields = {
        {"F0", 17},  {"F1", 17},  {"F2", 17}, {"F3", 17},  {"F4", 35},  {"F5", 22},
        {"F6", 8},   {"F7", 35},  {"F8", 3},  {"F9", 12},  {"F10", 35}, {"F11", 35},
        {"F12", 35}, {"F13", 22}, {"F14", 8}, {"F15", 17}, {"F16", 3},  {"F17", 6}};
    return fields;
}

std::string ToWindows1251(const std::string& utf8) {
    iconv_t cd = iconv_open("WINDOWS-1251", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1))
        throw std::runtime_error("iconv cannot convert to WINDOWS-1251");
    std::string in = utf8;
    std::string out(in.size() + 1, '\0');
    char* inPtr = in.data();
    size_t inLeft = in.size();
    char* outPtr = out.data();
    size_t outLeft = out.size();
    const size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    if (rc == size_t(-1))
        throw std::runtime_error("not representable in Windows-1251: " + utf8);
    out.resize(out.size() - outLeft);
    return out;
}

std::string HeaderLine(int kind, int left, int top, int scaleX, int scaleY, int copies,
                       int perSheet) {
    std::string line;
    for (int value : {kind, left, top, scaleX, scaleY, copies, perSheet})
        line += std::to_string(value) + ";";
    return line;
}

std::string LayoutLine(const std::vector<TFieldSpec>& fields) {
    std::string line;
    int start = 1;
    for (const TFieldSpec& field : fields) {
        line += field.Name + "(" + std::to_string(start) + "," + std::to_string(field.Width) + ");";
        start += field.Width + 1;
    }
    return line;
}

std::string DataLine(const std::vector<TFieldSpec>& fields,
                     const std::vector<std::string>& values) {
    std::string line;
    for (size_t i = 0; i < fields.size(); ++i) {
        std::string value = i < values.size() ? ToWindows1251(values[i]) : std::string();
        const int pad = fields[i].Width + 1 - int(value.size());
        line += value + std::string(size_t(std::max(pad, 0)), ' ');
    }
    return line;
}

std::string JobFileBytes(const std::string& header, const std::string& layout,
                         const std::vector<std::string>& dataLines) {
    std::string bytes = header + "\r\n" + layout + "\r\n";
    for (const std::string& line : dataLines)
        bytes += line + "\r\n";
    return bytes;
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), std::streamsize(bytes.size()));
    if (!file)
        throw std::runtime_error("cannot write " + path);
}

} // namespace tovrak::test
