#include "app/MixedScript.h"

#include <QStringList>

namespace {

enum TScript { scOther, scCyrillic, scLatin };

TScript ScriptOf(QChar c) {
    switch (c.script()) {
    case QChar::Script_Cyrillic:
        return scCyrillic;
    case QChar::Script_Latin:
        return scLatin;
    default:
        return scOther;
    }
}

} // namespace

std::vector<TMixedLetter> MixedScriptLetters(const QString& text) {
    std::vector<TMixedLetter> letters;
    for (qsizetype start = 0; start < text.size();) {
        if (!text[start].isLetter()) {
            ++start;
            continue;
        }
        qsizetype end = start;
        int cyrillic = 0, latin = 0;
        for (; end < text.size() && text[end].isLetter(); ++end) {
            const TScript script = ScriptOf(text[end]);
            cyrillic += script == scCyrillic ? 1 : 0;
            latin += script == scLatin ? 1 : 0;
        }
        if (cyrillic > 0 && latin > 0) {
            const TScript fewer = latin <= cyrillic ? scLatin : scCyrillic;
            const QString word = text.mid(start, end - start);
            for (qsizetype i = start; i < end; ++i)
                if (ScriptOf(text[i]) == fewer)
                    letters.push_back({int(i) + 1, text[i], word, fewer == scLatin});
        }
        start = end;
    }
    return letters;
}

QString MixedScriptWarning(const QString& fieldLabel, const QString& text) {
    const std::vector<TMixedLetter> letters = MixedScriptLetters(text);
    if (letters.empty())
        return QString();
    QStringList lines;
    for (const TMixedLetter& letter : letters)
        lines << QStringLiteral("„%1“ на позиция %2 в „%3“ е %4 буква")
                     .arg(letter.Letter)
                     .arg(letter.Position)
                     .arg(letter.Word,
                          letter.Latin ? QStringLiteral("латинска") : QStringLiteral("кирилска"));
    return QStringLiteral("„%1“ смесва кирилица и латиница в една дума: %2. Такова име изглежда "
                          "като друго, но е различно: проверете клавиатурната подредба.")
        .arg(fieldLabel, lines.join(QStringLiteral(", ")));
}
