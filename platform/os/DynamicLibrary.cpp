#include "platform/os/DynamicLibrary.h"

#include <dlfcn.h>
#include <utility>

namespace {

QString LastDlError(const QString& fallback) {
    const char* text = dlerror();
    return text ? QString::fromLocal8Bit(text) : fallback;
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
    const QByteArray file = nameOrPath.toLocal8Bit();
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
