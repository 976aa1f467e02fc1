#include "platform/db/detail/SelectShape.h"

#include <vector>

namespace {

enum class TKind { Word, Quoted, Number, Literal, Parameter, Symbol };

struct TToken {
    TKind Kind;
    QString Text; // a word in lower case, a quoted name without its quotes, a symbol
    int Begin;    // in the source
    int End;
    int Depth; // parentheses around it
};

bool IsWordStart(QChar c) {
    return c.isLetter() || c == '_';
}

bool IsWordPart(QChar c) {
    return c.isLetterOrNumber() || c == '_' || c == '$';
}

// The words of the text; false when a literal, a quoted name or a comment does not end.
bool Tokenize(const QString& s, std::vector<TToken>& tokens) {
    int depth = 0;
    const int n = int(s.size());
    for (int i = 0; i < n;) {
        const QChar c = s[i];
        if (c.isSpace()) {
            ++i;
        } else if (c == '-' && i + 1 < n && s[i + 1] == '-') {
            while (i < n && s[i] != '\n')
                ++i;
        } else if (c == '/' && i + 1 < n && s[i + 1] == '*') {
            const int end = int(s.indexOf(QLatin1String("*/"), i + 2));
            if (end < 0)
                return false;
            i = end + 2;
        } else if (c == '\'' || c == '"' || c == '`' || c == '[') {
            const QChar close = c == '[' ? QChar(']') : c;
            int j = i + 1;
            QString text;
            for (;; ++j) {
                if (j >= n)
                    return false;
                if (s[j] == close) {
                    if (close != ']' && j + 1 < n && s[j + 1] == close) { // a doubled quote
                        text += close;
                        ++j;
                        continue;
                    }
                    break;
                }
                text += s[j];
            }
            tokens.push_back(
                TToken{c == '\'' ? TKind::Literal : TKind::Quoted, text, i, j + 1, depth});
            i = j + 1;
        } else if (IsWordStart(c)) {
            int j = i + 1;
            while (j < n && IsWordPart(s[j]))
                ++j;
            tokens.push_back(TToken{TKind::Word, s.mid(i, j - i).toLower(), i, j, depth});
            i = j;
        } else if (c.isDigit() || (c == '.' && i + 1 < n && s[i + 1].isDigit())) {
            int j = i + 1;
            while (j < n && (s[j].isLetterOrNumber() || s[j] == '.'))
                ++j;
            tokens.push_back(TToken{TKind::Number, s.mid(i, j - i), i, j, depth});
            i = j;
        } else if (c == ':' || c == '?' || c == '@' || c == '$') {
            int j = i + 1;
            while (j < n && IsWordPart(s[j]))
                ++j;
            tokens.push_back(TToken{TKind::Parameter, s.mid(i, j - i), i, j, depth});
            i = j;
        } else {
            if (c == ')')
                --depth;
            tokens.push_back(TToken{TKind::Symbol, QString(c), i, i + 1, std::max(depth, 0)});
            if (c == '(')
                ++depth;
            ++i;
        }
    }
    return depth == 0;
}

bool IsWord(const TToken& t, const char* word) {
    return t.Kind == TKind::Word && t.Text == QLatin1String(word);
}

bool IsSymbol(const TToken& t, char symbol) {
    return t.Kind == TKind::Symbol && t.Text == QChar(symbol);
}

bool IsName(const TToken& t) {
    return t.Kind == TKind::Word || t.Kind == TKind::Quoted;
}

bool IsRowId(const TToken& t) {
    return (t.Kind == TKind::Word || t.Kind == TKind::Quoted) &&
           (t.Text.compare(QLatin1String("rowid"), Qt::CaseInsensitive) == 0 ||
            t.Text.compare(QLatin1String("oid"), Qt::CaseInsensitive) == 0 ||
            t.Text.compare(QLatin1String("_rowid_"), Qt::CaseInsensitive) == 0);
}

} // namespace

TSelectShape ReadSelectShape(const QString& sql) {
    TSelectShape shape;
    std::vector<TToken> t;
    if (!Tokenize(sql, t) || t.empty() || !IsWord(t[0], "select"))
        return shape;
    // The list runs to the first "from" outside parentheses.
    std::size_t from = 1;
    while (from < t.size() && !(t[from].Depth == 0 && IsWord(t[from], "from")))
        ++from;
    if (from == 1 || from + 1 >= t.size() || !IsName(t[from + 1]))
        return shape;
    const TToken& table = t[from + 1];
    shape.SelectList = sql.mid(t[1].Begin, t[from - 1].End - t[1].Begin);
    shape.TableToken = sql.mid(table.Begin, table.End - table.Begin);
    shape.Table = table.Kind == TKind::Quoted ? table.Text : shape.TableToken;
    shape.Rest = sql.mid(table.End);

    // The list: "*", or names separated by commas.
    bool plain = true;
    for (std::size_t i = 1; i < from; ++i) {
        const bool name = (i - 1) % 2 == 0;
        plain = plain && (name ? (IsName(t[i]) && t[i].Kind == TKind::Word) : IsSymbol(t[i], ','));
        if (IsWord(t[i], "distinct") || IsWord(t[i], "all"))
            return shape;
        shape.NamesRowId = shape.NamesRowId || IsRowId(t[i]);
    }
    plain = plain && (from - 1) % 2 == 1;
    shape.PlainColumns = (from == 2 && IsSymbol(t[1], '*')) || plain;

    // The rest: conditions and an order, nothing that brings in other rows or groups them.
    const std::size_t rest = from + 2;
    if (rest < t.size() && IsSymbol(t[rest], ','))
        return shape;
    for (std::size_t i = rest; i < t.size(); ++i) {
        const TToken& k = t[i];
        if (IsWord(k, "join") || IsWord(k, "union") || IsWord(k, "intersect") ||
            IsWord(k, "except") || IsWord(k, "distinct") || IsWord(k, "natural") ||
            (IsWord(k, "group") && i + 1 < t.size() && IsWord(t[i + 1], "by")))
            return shape;
        shape.NamesRowId = shape.NamesRowId || IsRowId(k);
        if (k.Depth == 0 && IsWord(k, "order") && i + 1 < t.size() && IsWord(t[i + 1], "by")) {
            shape.Ordered = true;
            // Each term of the order: a bare number names a column by its place.
            for (std::size_t j = i + 2; j < t.size(); ++j) {
                if (t[j].Depth != 0)
                    continue;
                if (IsWord(t[j], "limit"))
                    break;
                const bool termStart = j == i + 2 || IsSymbol(t[j - 1], ',');
                const bool termEnd = j + 1 == t.size() || IsSymbol(t[j + 1], ',') ||
                                     IsWord(t[j + 1], "asc") || IsWord(t[j + 1], "desc") ||
                                     IsWord(t[j + 1], "limit") || IsWord(t[j + 1], "nulls") ||
                                     IsWord(t[j + 1], "collate");
                if (termStart && termEnd && t[j].Kind == TKind::Number)
                    shape.OrdersByPlace = true;
            }
        }
    }
    shape.Simple = true;
    return shape;
}

TOrderLine ReadOrderLine(const QString& line) {
    TOrderLine order;
    std::vector<TToken> t;
    if (!Tokenize(line, t) || t.size() < 3 || t.size() > 4 || !IsWord(t[0], "order") ||
        !IsWord(t[1], "by") || t[2].Kind != TKind::Word)
        return order;
    if (t.size() == 4 && !IsWord(t[3], "asc") && !IsWord(t[3], "desc"))
        return order;
    order.Valid = true;
    order.Column = line.mid(t[2].Begin, t[2].End - t[2].Begin);
    order.Descending = t.size() == 4 && IsWord(t[3], "desc");
    return order;
}
