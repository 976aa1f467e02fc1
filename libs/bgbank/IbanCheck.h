#pragma once
// The IBAN check digits test (ISO 13616, computed as ISO 7064 MOD 97-10).
#include <QString>

// True when the value passes the MOD 97-10 test, taken exactly as given: no trimming, no removal
// of blanks, no change of case. Capital Latin letters count as 10 to 35; any other character that
// is not a decimal digit makes the value fail. No length or country rule applies.
bool CheckIBAN(const QString& value);
