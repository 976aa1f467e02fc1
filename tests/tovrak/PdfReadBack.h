#pragma once
// Printing through the library as the program does (dlopen, call, dlclose) into a PDF file, and
// reading the PDF back with poppler's tools. The test program's configuration folder is a fresh
// temporary one, so that no settings of the machine's user take part.
#include <map>
#include <string>
#include <vector>

namespace tovrak::test {

// A fresh folder for one test, removed afterwards.
class TTempFolder {
public:
    TTempFolder();
    ~TTempFolder();
    std::string Path() const { return FPath; }
    std::string File(const std::string& name) const;

private:
    std::string FPath;
};

std::string RunCommand(const std::string& command);

// Loads the library, prints the job file into pdfFile with the environment variables of env set
// for the call, unloads the library; returns what it wrote to stderr.
std::string PrintThroughLibrary(const std::string& jobFile, const std::string& pdfFile,
                                const std::map<std::string, std::string>& env = {});

// The text of each page (pdftotext -layout).
std::vector<std::string> Pages(const std::string& pdfFile);

int Count(const std::string& text, const std::string& what);

struct TWord {
    int Page;
    double XMin, YMin, XMax, YMax; // points
    std::string Text;
};

// Every word with its box, in reading order (pdftotext -bbox).
std::vector<TWord> Words(const std::string& pdfFile);

// The configuration folder of the test program ($XDG_CONFIG_HOME/zorel).
std::string ConfigFolder();

} // namespace tovrak::test
