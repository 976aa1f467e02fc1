#include "tests/tovrak/PdfReadBack.h"

#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <sstream>
#include <unistd.h>

#include "libs/tovrak/Tovrak.h"

namespace tovrak::test {

namespace fs = std::filesystem;

namespace {

// Points XDG_CONFIG_HOME at a folder of the test program's own for all its tests.
class TConfigHome : public ::testing::Environment {
public:
    void SetUp() override { setenv("XDG_CONFIG_HOME", FFolder.Path().c_str(), 1); }

private:
    TTempFolder FFolder;
};

[[maybe_unused]] ::testing::Environment* const ConfigHome =
    ::testing::AddGlobalTestEnvironment(new TConfigHome);

} // namespace

TTempFolder::TTempFolder() {
    std::string pattern = (fs::temp_directory_path() / "tovrak-XXXXXX").string();
    FPath = mkdtemp(pattern.data());
}

TTempFolder::~TTempFolder() {
    fs::remove_all(FPath);
}

std::string TTempFolder::File(const std::string& name) const {
    return (fs::path(FPath) / name).string();
}

std::string RunCommand(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return out;
    char buffer[4096];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe))
        out.append(buffer, n);
    pclose(pipe);
    return out;
}

std::string PrintThroughLibrary(const std::string& jobFile, const std::string& pdfFile,
                                const std::map<std::string, std::string>& env) {
    setenv("TOVRAK_PDF", pdfFile.c_str(), 1);
    for (const auto& [name, value] : env)
        setenv(name.c_str(), value.c_str(), 1);
    const std::string errFile = pdfFile + ".stderr";
    std::fflush(stderr);
    const int savedErr = dup(2);
    const int errFd = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(errFd, 2);
    close(errFd);

    void* library = dlopen(TOVRAK_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (library) {
        auto print = reinterpret_cast<TPrintStandartTovrak>(dlsym(library, "PrintStandartTovrak"));
        if (print)
            print(jobFile.c_str());
        dlclose(library);
    }
    std::fflush(stderr);
    dup2(savedErr, 2);
    close(savedErr);
    unsetenv("TOVRAK_PDF");
    for (const auto& [name, value] : env)
        unsetenv(name.c_str());
    EXPECT_NE(library, nullptr) << dlerror();

    std::ifstream in(errFile);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> Pages(const std::string& pdfFile) {
    std::string text = RunCommand("pdftotext -layout '" + pdfFile + "' -");
    std::vector<std::string> pages;
    size_t start = 0;
    for (size_t ff; (ff = text.find('\f', start)) != std::string::npos; start = ff + 1)
        pages.push_back(text.substr(start, ff - start));
    return pages;
}

int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

std::vector<TWord> Words(const std::string& pdfFile) {
    const std::string html = RunCommand("pdftotext -bbox '" + pdfFile + "' -");
    static const std::regex word(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
    std::vector<TWord> words;
    int page = -1;
    std::istringstream lines(html);
    for (std::string line; std::getline(lines, line);) {
        if (line.find("<page ") != std::string::npos)
            ++page;
        std::smatch m;
        if (std::regex_search(line, m, word))
            words.push_back(
                {page, std::stod(m[1]), std::stod(m[2]), std::stod(m[3]), std::stod(m[4]), m[5]});
    }
    return words;
}

std::string ConfigFolder() {
    return std::string(std::getenv("XDG_CONFIG_HOME")) + "/zorel";
}

} // namespace tovrak::test
