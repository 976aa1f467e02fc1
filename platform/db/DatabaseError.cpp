#include "platform/db/DatabaseError.h"

EDatabaseError::EDatabaseError(const QString& message, bool busy)
    : std::runtime_error(message.toStdString()), FMessage(message), FBusy(busy) {}
