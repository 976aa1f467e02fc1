#include "platform/db/FieldType.h"

const char* FieldTypeName(TFieldType type) {
    switch (type) {
    case TFieldType::ftString:
        return "string";
    case TFieldType::ftDate:
        return "date";
    case TFieldType::ftFloat:
        return "float";
    case TFieldType::ftInteger:
        return "integer";
    case TFieldType::ftAutoInc:
        return "auto-increment";
    case TFieldType::ftMemo:
        return "memo";
    case TFieldType::ftBoolean:
        return "boolean";
    case TFieldType::ftUnknown:
        break;
    }
    return "unknown";
}
