#pragma once
// A shared library loaded for as long as the object lives.
#include <QString>

class TDynamicLibrary {
public:
    TDynamicLibrary() = default;
    // Loads at once; check IsLoaded() and ErrorText().
    explicit TDynamicLibrary(const QString& nameOrPath);
    ~TDynamicLibrary(); // unloads
    TDynamicLibrary(const TDynamicLibrary&) = delete;
    TDynamicLibrary& operator=(const TDynamicLibrary&) = delete;
    TDynamicLibrary(TDynamicLibrary&& other) noexcept;
    TDynamicLibrary& operator=(TDynamicLibrary&& other) noexcept;

    // Loads a library by file name (found by the usual library search and the executable's run
    // path) or by path, resolving all symbols now (dlopen, RTLD_NOW). A file name is first looked
    // for in the executable's search folders ($ORIGIN expanded) and loaded by its full path, so
    // that a library beside the executable is found also where dlopen is wrapped (sanitizer
    // builds). A library already loaded by this object is unloaded first. False with ErrorText()
    // on failure.
    bool Load(const QString& nameOrPath);
    // Takes a library that some part of the process has loaded already (RTLD_NOLOAD): false, and
    // nothing loaded, when it is not loaded. Unload then leaves it loaded for its other users.
    bool Attach(const QString& name);
    // Unloads the library; nothing when none is loaded. False with ErrorText() on failure.
    bool Unload();
    bool IsLoaded() const { return FHandle != nullptr; }

    // The address of an exported symbol, nullptr with ErrorText() when it is missing or when no
    // library is loaded.
    void* Symbol(const char* name);
    // The symbol as a function pointer of type F (e.g. int (*)(const char*)).
    template <class F> F Function(const char* name) { return reinterpret_cast<F>(Symbol(name)); }

    // The text of the last failure (from dlerror), empty after a success.
    QString ErrorText() const { return FErrorText; }

private:
    void* FHandle = nullptr;
    QString FErrorText;
};
