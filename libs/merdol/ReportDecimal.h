#pragma once
// Exact sums of numbers as a report shows them: every shown text ("1234,57", "-0,50", "1 234")
// is read as a whole number of its last decimal place, so that a total is the sum of what the
// rows above it show, to the last digit.
#include <QString>

class TDecimalSum {
public:
    // Adds a shown number: an optional sign, digits (spaces between groups allowed), and an
    // optional decimal comma or point with more digits. An empty text adds nothing; any other
    // text is refused (false, the sum unchanged).
    bool Add(const QString& shown);
    // The sum with the Bulgarian decimal comma and as many decimals as the most precise number
    // added ("0" when nothing was added).
    QString Text() const;
    // Whether a number was added.
    bool Empty() const { return !FAny; }

private:
    __extension__ using TWide = __int128;
    void Rescale(int places);

    TWide FUnits = 0; // the sum in units of the last decimal place
    int FPlaces = 0;  // decimals of FUnits
    bool FAny = false;
};
