#pragma once
// The amount in words ("Словом") as Bulgarian payment forms write it: the whole units in words,
// the fraction in two digits: 1234.5 EUR gives "хиляда двеста тридесет и четири евро и 50
// евроцента", 2.01 BGN "два лева и 01 стотинка", 1 BGN "един лев".
#include <QString>
#include <optional>

namespace bgbank {

// The amount in hundredths (stotinki, cents) from its text as typed or printed: blanks ignored,
// an optional sign, digits, and a comma or a point before the decimals. More than two decimals
// round half away from zero. Nothing for text that is not such a number (exponents included).
std::optional<qint64> AmountCents(const QString& text);

// The words for an amount in hundredths of the currency. BGN counts "лев"/"лева" and
// "стотинка"/"стотинки", EUR "евро" and "евроцент"/"евроцента"; any other code (case and
// blanks ignored) follows the number words as it is, with the fraction as "и 50/100". The
// fraction is left out when it is zero. The grammar: "лев" and "милион" masculine, "евро"
// neuter, "хиляда" feminine; other codes take the neuter counting form. "и" joins the last two
// elements of every group of three digits and stands before the last group when that group is
// one element (сто и двадесет, хиляда и двеста, един милион и двеста хиляди). Negative amounts
// begin with "минус". Whole units of 10^15 and more are written in digits.
QString AmountInWords(qint64 cents, const QString& currency);

// The words for an amount text (AmountCents); empty for text that is not a number.
QString AmountInWords(const QString& amountText, const QString& currency);

} // namespace bgbank
