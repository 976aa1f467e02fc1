#pragma once
// Look-alike letters: a word typed with Latin letters among Cyrillic ones (or the other way
// round), such as „Oбщина“ with a Latin O, looks the same on the screen and in the recipient
// list but is another name.
#include <QString>
#include <vector>

// One letter of the other script inside a word: its place in the whole text (1 for the first
// character), the letter and the word it stands in.
struct TMixedLetter {
    int Position;
    QChar Letter;
    QString Word;
    bool Latin; // a Latin letter among Cyrillic ones; false: a Cyrillic one among Latin ones
};

// The letters of the fewer script in each word that mixes Cyrillic and Latin letters (the Latin
// ones when both are as many). Words are runs of letters; digits and signs end them.
std::vector<TMixedLetter> MixedScriptLetters(const QString& text);

// The warning for a text with such letters, naming each letter and its position; empty when
// there is none.
QString MixedScriptWarning(const QString& fieldLabel, const QString& text);
