#pragma once
// The IBAN check digits test lives with the other banking rules; the payment files use it too.
#include "libs/bgbank/IbanCheck.h"
