#pragma once
// A stored text consumed from the front, as the restorers read it. "Up to X" gives the characters
// before the first X of what remains and removes them and the X; when X is absent it gives the
// empty text and removes nothing. The text is never copied while it is consumed, and the next
// place of each separator is remembered, so that a long text is read in one pass.
#include <QString>
#include <array>

class TStoreText {
public:
    explicit TStoreText(QString text) : FText(std::move(text)) {}

    bool IsEmpty() const { return FPos >= FText.size(); }
    // Marks what remains, to tell later whether anything was removed.
    qsizetype Mark() const { return FPos; }
    bool Unchanged(qsizetype mark) const { return FPos == mark; }

    QString UpTo(QChar separator) {
        const qsizetype at = Find(separator);
        if (at < 0)
            return QString();
        QString piece = FText.mid(FPos, at - FPos);
        FPos = at + 1;
        return piece;
    }
    // The characters before the next separator (all that remains when it is absent); nothing is
    // removed.
    QString Before(QChar separator) {
        const qsizetype at = Find(separator);
        return FText.mid(FPos, (at < 0 ? FText.size() : at) - FPos);
    }
    // Removes everything through the next separator; nothing when it is absent.
    void SkipThrough(QChar separator) {
        const qsizetype at = Find(separator);
        if (at >= 0)
            FPos = at + 1;
    }
    bool Contains(QChar separator) { return Find(separator) >= 0; }
    QString Rest() const { return FText.mid(FPos); }

private:
    // The place of the next separator at or after the front, -1 when none; remembered per
    // separator, since the front only moves forward.
    qsizetype Find(QChar separator) {
        for (auto& slot : FFound) {
            if (slot.Separator == separator) {
                if (slot.At >= 0 && slot.At < FPos)
                    slot.At = FText.indexOf(separator, FPos);
                return slot.At;
            }
            if (slot.Separator.isNull()) {
                slot = {separator, FText.indexOf(separator, FPos)};
                return slot.At;
            }
        }
        return FText.indexOf(separator, FPos);
    }

    struct TFound {
        QChar Separator;
        qsizetype At = -1;
    };
    QString FText;
    qsizetype FPos = 0;
    std::array<TFound, 8> FFound{};
};
