#include "libs/paperforms/PaperForms.h"

namespace paperforms {

namespace {

constexpr TBox PlNarBoxes[] = {
    {"f0", 45, 1, 225, 17},     {"f1", 45, 21, 225, 17},    {"f2", 45, 41, 225, 17},
    {"f3", 408, 19, 191, 17},   {"f4", 6, 89, 535, 20},     {"f5", 6, 128, 388, 20},
    {"f6", 498, 128, 134, 20},  {"f7", 6, 166, 517, 20},    {"f8", 534, 166, 98, 20},
    {"f9", 369, 204, 48, 20},   {"f10", 425, 204, 207, 20}, {"f11", 6, 281, 623, 20},
    {"f12", 6, 319, 624, 20},   {"f13", 6, 357, 318, 20},   {"f14", 498, 357, 136, 20},
    {"f15", 133, 396, 136, 20}, {"f16", 497, 396, 136, 20}, {"f17", 6, 434, 536, 20},
    {"f18", 6, 473, 227, 20},   {"f19", 278, 473, 172, 20}, {"f20", 461, 473, 171, 20},
    {"f21", 6, 511, 625, 20},   {"f22", 6, 549, 390, 20},   {"f23", 500, 549, 133, 20},
    {"f24", 6, 587, 257, 20},   {"f25", 279, 587, 45, 20},  {"f26", 335, 587, 98, 20},
    {"f27", 535, 587, 97, 20},
};

// The credit transfer and the direct debit share one layout.
constexpr TBox TransferBoxes[] = {
    {"f0", 45, 3, 225, 17},    {"f1", 45, 23, 225, 17},   {"f2", 45, 43, 225, 17},
    {"f3", 408, 23, 191, 17},  {"f4", 6, 90, 624, 20},    {"f5", 6, 129, 388, 20},
    {"f6", 446, 129, 134, 20}, {"f7", 6, 166, 624, 20},   {"f8", 370, 205, 47, 20},
    {"f9", 425, 204, 204, 20}, {"f10", 5, 244, 624, 20},  {"f11", 6, 281, 624, 20},
    {"f12", 6, 319, 624, 20},  {"f13", 6, 357, 387, 20},  {"f14", 498, 357, 136, 20},
    {"f15", 5, 396, 296, 20},  {"f16", 313, 396, 44, 20}, {"f17", 534, 396, 99, 20},
};

// Right of the caption "Словом", inside its frame (229 to 265) under the currency and amount.
constexpr TBox PlNarWordsBox{nullptr, 42, 231, 592, 33};

// Since 1 October 2023 the budget order has no document kind and number, document date and period.
constexpr const char* PlNarDroppedFields[] = {"f13", "f14", "f15", "f16"};

// The transfer forms have no box for the amount in words: the reason follows the amount.
constexpr TPaperForm Forms[] = {
    {TOrderKind::PlNarData, 2, 640, 611, PlNarBoxes, ":/paperforms/PlNarData.jpg", &PlNarWordsBox,
     "f10", "f9", PlNarDroppedFields},
    {TOrderKind::KrPrevData, 1, 640, 421, TransferBoxes, ":/paperforms/KrPrevData.jpg", nullptr,
     "f9", "f8"},
    {TOrderKind::DirDebData, 3, 640, 421, TransferBoxes, ":/paperforms/DirDebData.jpg", nullptr,
     "f9", "f8"},
};

} // namespace

const TPaperForm& PaperForm(TOrderKind kind) {
    return Forms[static_cast<int>(kind)];
}

const TPaperForm* PaperFormOfJobCode(int code) {
    for (const TPaperForm& form : Forms)
        if (form.JobCode == code)
            return &form;
    return nullptr;
}

const TBox* FindBox(TOrderKind kind, const QString& field) {
    for (const TBox& box : PaperForm(kind).Boxes)
        if (field.compare(QLatin1String(box.Field), Qt::CaseInsensitive) == 0)
            return &box;
    return nullptr;
}

} // namespace paperforms
