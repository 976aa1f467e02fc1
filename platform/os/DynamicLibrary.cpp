#include "platform/os/DynamicLibrary.h"

#include <cstddef>
#include <dlfcn.h>
#include <link.h>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace {

QString LastDlError(const QString& fallback) {
    const char* text = dlerror();
    return text ? QString::fromLocal8Bit(text) : fallback;
}

// The file of a bare library name in the folders the executable's own search looks in (its run
// path with $ORIGIN expanded, LD_LIBRARY_PATH, the system's folders), in that order; empty when
// none holds it. dlopen searches the run path of the object that calls it, and a wrapper around
// dlopen (the sanitizers' interceptor) takes the executable's place there, losing $ORIGIN.
QByteArray FindInProgramSearchPath(const QByteArray& name) {
    void* program = dlopen(nullptr, RTLD_NOW);
    if (!program)
        return {};
    QByteArray found;
    Dl_serinfo size{};
    if (dlinfo(program, RTLD_DI_SERINFOSIZE, &size) == 0 && size.dls_size >= sizeof(Dl_serinfo)) {
        std::vector<std::max_align_t> buffer(size.dls_size / sizeof(std::max_align_t) + 1);
        auto* info = reinterpret_cast<Dl_serinfo*>(buffer.data());
        *info = size;
        if (dlinfo(program, RTLD_DI_SERINFO, info) == 0)
            for (unsigned i = 0; i < info->dls_cnt && found.isEmpty(); ++i) {
                const QByteArray file = QByteArray(info->dls_serpath[i].dls_name) + '/' + name;
                struct stat st {};
                if (::stat(file.constData(), &st) == 0 && S_ISREG(st.st_mode))
                    found = file;
            }
    }
    dlclose(program);
    return found;
}

} // namespace

TDynamicLibrary::TDynamicLibrary(const QString& nameOrPath) {
    Load(nameOrPath);
}

TDynamicLibrary::~TDynamicLibrary() {
    Unload();
}

TDynamicLibrary::TDynamicLibrary(TDynamicLibrary&& other) noexcept
    : FHandle(std::exchange(other.FHandle, nullptr)), FErrorText(std::move(other.FErrorText)) {}

TDynamicLibrary& TDynamicLibrary::operator=(TDynamicLibrary&& other) noexcept {
    if (this != &other) {
        Unload();
        FHandle = std::exchange(other.FHandle, nullptr);
        FErrorText = std::move(other.FErrorText);
    }
    return *this;
}

bool TDynamicLibrary::Load(const QString& nameOrPath) {
    Unload();
    dlerror();
    QByteArray file = nameOrPath.toLocal8Bit();
    if (!file.contains('/'))
        if (const QByteArray found = FindInProgramSearchPath(file); !found.isEmpty())
            file = found;
    FHandle = dlopen(file.constData(), RTLD_NOW);
    if (!FHandle) {
        FErrorText = LastDlError(
            QStringLiteral("Библиотеката %1 не може да бъде заредена.").arg(nameOrPath));
        return false;
    }
    FErrorText.clear();
    return true;
}

bool TDynamicLibrary::Attach(const QString& name) {
    Unload();
    dlerror();
    const QByteArray file = name.toLocal8Bit();
    FHandle = dlopen(file.constData(), RTLD_NOW | RTLD_NOLOAD);
    if (!FHandle) {
        FErrorText = LastDlError(QStringLiteral("Библиотеката %1 не е заредена.").arg(name));
        return false;
    }
    FErrorText.clear();
    return true;
}

bool TDynamicLibrary::Unload() {
    if (!FHandle)
        return true;
    dlerror();
    const int rc = dlclose(FHandle);
    FHandle = nullptr;
    if (rc != 0) {
        FErrorText = LastDlError(QStringLiteral("Библиотеката не може да бъде освободена."));
        return false;
    }
    FErrorText.clear();
    return true;
}

void* TDynamicLibrary::Symbol(const char* name) {
    if (!FHandle) {
        FErrorText = QStringLiteral("Няма заредена библиотека.");
        return nullptr;
    }
    dlerror();
    void* address = dlsym(FHandle, name);
    const char* error = dlerror();
    if (error) {
        FErrorText = QString::fromLocal8Bit(error);
        return nullptr;
    }
    if (!address) {
        FErrorText = QStringLiteral("Символът %1 няма адрес.").arg(QString::fromLatin1(name));
        return nullptr;
    }
    FErrorText.clear();
    return address;
}
