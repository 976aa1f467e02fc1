#pragma once
// The reports library's entry point, as the grid calls it and the library defines it. The grid
// passes its dataset (or a copy of its marked rows), two working folders and a counted list of
// named parameters, one of which is the mode: "directspravka" (a printable report),
// "directredactor" (an editable document) or "directecxel" (a spreadsheet).
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class TDataSet;

// One named parameter: the name and the value as zero-terminated 8-bit texts (UTF-8); Value is
// nullptr for a parameter without a value.
struct TVar {
    const char* Name;
    const char* Value;
};

// The parameter list: the elements follow a reference count and the element count, and the
// library gets the address of the first element; its count stands in the 32-bit word before it.
class TMasVar {
public:
    // A name and its value; without HasValue the element's value is nullptr.
    struct TItem {
        std::string Name;
        std::string Value;
        bool HasValue = false;
    };
    explicit TMasVar(std::vector<TItem> items);
    TMasVar(const TMasVar&) = delete;
    TMasVar& operator=(const TMasVar&) = delete;

    // The address of the first element.
    const TVar* Data() const { return FVars + 0; }
    // The element count of a list given by its first element's address.
    static std::int32_t Count(const TVar* first);
    // The value of the element named name, nullptr when there is none or it has no value.
    static const char* Find(const TVar* first, const char* name);
    // Whether an element of that name is present.
    static bool Has(const TVar* first, const char* name);

private:
    std::vector<TItem> FItems;
    std::unique_ptr<unsigned char[]> FBlock; // two 32-bit words, then the elements
    TVar* FVars = nullptr;
};

extern "C" {
// The fourteen arguments in their order; the result is not used.
using TPotrebitelskiMerdol = std::int32_t (*)(bool flag, const char* reportFolder,
                                              const char* tempFolder, const char* dot,
                                              std::int32_t zero1, TDataSet* dataSet,
                                              std::int32_t one, std::int32_t* oneRef,
                                              const char* program, const char* user,
                                              double fromDate, double toDate, std::int32_t zero2,
                                              const TVar* parameters);
}

constexpr const char* MerdolLibraryName = "libmerdol.so";
constexpr const char* MerdolEntryPoint = "Potrebitelski_merdol";
