#include "libs/merdol/Merdol.h"

#include <cstring>

TMasVar::TMasVar(std::vector<TItem> items) : FItems(std::move(items)) {
    const std::size_t header = 2 * sizeof(std::int32_t);
    const std::size_t offset = (header + alignof(TVar) - 1) / alignof(TVar) * alignof(TVar);
    FBlock = std::make_unique<unsigned char[]>(offset + FItems.size() * sizeof(TVar) + 1);
    FVars = reinterpret_cast<TVar*>(FBlock.get() + offset);
    const std::int32_t refCount = -1, count = std::int32_t(FItems.size());
    std::memcpy(reinterpret_cast<unsigned char*>(FVars) - 2 * sizeof(std::int32_t), &refCount,
                sizeof refCount);
    std::memcpy(reinterpret_cast<unsigned char*>(FVars) - sizeof(std::int32_t), &count,
                sizeof count);
    for (std::size_t i = 0; i < FItems.size(); ++i)
        FVars[i] = {FItems[i].Name.c_str(), FItems[i].HasValue ? FItems[i].Value.c_str() : nullptr};
}

std::int32_t TMasVar::Count(const TVar* first) {
    if (!first)
        return 0;
    std::int32_t count = 0;
    std::memcpy(&count, reinterpret_cast<const unsigned char*>(first) - sizeof(std::int32_t),
                sizeof count);
    return count;
}

const char* TMasVar::Find(const TVar* first, const char* name) {
    const std::int32_t count = Count(first);
    for (std::int32_t i = 0; i < count; ++i)
        if (first[i].Name && std::strcmp(first[i].Name, name) == 0)
            return first[i].Value;
    return nullptr;
}

bool TMasVar::Has(const TVar* first, const char* name) {
    const std::int32_t count = Count(first);
    for (std::int32_t i = 0; i < count; ++i)
        if (first[i].Name && std::strcmp(first[i].Name, name) == 0)
            return true;
    return false;
}
