// SPDX-License-Identifier: MIT
#include "platform/CompiledDatePattern.h"

namespace tarnwick {
namespace {

// Turns a Qt date or time pattern into a list of pieces and prints broken-down times from that
// list. Compile walks the pattern once, gathers literal text and stores it ahead of the field that
// follows, and gives up with an empty result at a field it cannot print. Format then only walks
// the pieces; it needs no locale, because Compile has already stored the AM/PM texts in both
// cases.
void AppendNumber(std::string& text, int value, int minimumDigits)
{
    const std::string digits = std::to_string(value);
    // A negative value gets no zeros, which would otherwise land in front of its minus sign.
    if (value >= 0 && digits.size() < static_cast<std::size_t>(minimumDigits))
        text.append(static_cast<std::size_t>(minimumDigits) - digits.size(), '0');
    text += digits;
}

// The conditional yields an int, so this calls the overload above and not itself. The type of the
// last argument picks the overload: a bool is a flag, an int a digit count.
void AppendNumber(std::string& text, int value, bool twoDigits) { AppendNumber(text, value, twoDigits ? 2 : 1); }

std::string PlainUtf8(const QString& text) { return WithPlainSpaces(text).toStdString(); }

} // namespace

QString WithPlainSpaces(QString text)
{
    text.replace(QChar(0x202F), QChar(' '));
    text.replace(QChar(0x00A0), QChar(' '));
    return text;
}

std::optional<CompiledDatePattern> CompiledDatePattern::Compile(const QString& pattern, const QLocale& locale)
{
    // Locales with digits of their own are left to QLocale.
    if (locale.zeroDigit() != QStringLiteral("0"))
        return std::nullopt;

    CompiledDatePattern compiled;
    std::string literal;
    // Stores neighbouring literal text as one piece and starts afresh; with nothing gathered it
    // adds no piece.
    auto flushLiteral = [&] {
        if (!literal.empty())
            compiled.m_pieces.push_back({Field::Literal, false, literal});
        literal.clear();
    };
    bool hasAmPm = false;

    const qsizetype size = pattern.size();
    for (qsizetype i = 0; i < size;) {
        const QChar c = pattern[i];
        if (c == QChar('\'')) {
            // Quoted text is literal; two quotes stand for one.
            if (i + 1 < size && pattern[i + 1] == QChar('\'')) {
                literal += '\'';
                i += 2;
                continue;
            }
            // Reads up to the closing quote, taking a doubled quote as one: 'o''clock' gives
            // o'clock. If the quote is never closed, the rest of the pattern is literal and i ends
            // at size + 1, which still stops the outer loop.
            qsizetype end = i + 1;
            QString quoted;
            while (end < size) {
                if (pattern[end] == QChar('\'')) {
                    if (end + 1 < size && pattern[end + 1] == QChar('\'')) {
                        quoted += QChar('\'');
                        end += 2;
                        continue;
                    }
                    break;
                }
                quoted += pattern[end++];
            }
            literal += PlainUtf8(quoted);
            i = end + 1;
            continue;
        }

        qsizetype run = 1;
        while (i + run < size && pattern[i + run] == c)
            ++run;
        // Characters outside Latin-1 become 0 here, match no case and reach the default branch.
        const char letter = c.toLatin1();
        std::optional<Piece> piece;
        switch (letter) {
        case 'd':
            if (run <= 2)
                piece = Piece{Field::Day, run == 2, {}};
            break;
        case 'M':
            if (run <= 2)
                piece = Piece{Field::Month, run == 2, {}};
            break;
        case 'y':
            if (run == 2)
                piece = Piece{Field::Year2, true, {}};
            else if (run == 4)
                piece = Piece{Field::Year4, false, {}};
            break;
        case 'h':
            if (run <= 2)
                piece = Piece{Field::Hour12, run == 2, {}};
            break;
        case 'H':
            if (run <= 2)
                piece = Piece{Field::Hour24, run == 2, {}};
            break;
        case 'm':
            if (run <= 2)
                piece = Piece{Field::Minute, run == 2, {}};
            break;
        case 's':
            if (run <= 2)
                piece = Piece{Field::Second, run == 2, {}};
            break;
        case 'A':
        case 'a':
            if (run == 1) {
                const bool withP = i + 1 < size && (pattern[i + 1] == QChar('P') || pattern[i + 1] == QChar('p'));
                if (withP && pattern[i + 1].isUpper() != c.isUpper())
                    return std::nullopt; // mixed-case markers: leave them to Qt
                piece = Piece{letter == 'A' ? Field::AmPmUpper : Field::AmPmLower, false, {}};
                // The run counted equal letters only, so it is widened to step over the P too;
                // otherwise the P would be read as literal text.
                run = withP ? 2 : 1;
                hasAmPm = true;
            }
            break;
        default:
            if (c.isLetter() && QStringLiteral("zZtgGuUwWeEcCLkKqQY").contains(c))
                return std::nullopt; // a field this compiler does not print
            // Punctuation, spaces and letters that are not listed above print as they stand, the
            // whole run at once.
            literal += PlainUtf8(QString(run, c));
            i += run;
            continue;
        }
        // A known letter with an unsupported run length leaves the piece empty: "MMM", a month
        // name, ends here.
        if (!piece)
            return std::nullopt;
        // The text gathered so far precedes this field in the pattern, so it has to be stored
        // first.
        flushLiteral();
        compiled.m_pieces.push_back(*piece);
        i += run;
    }
    flushLiteral();

    // "h" counts from 1 to 12 only beside an AM/PM marker.
    if (!hasAmPm) {
        // This waits for the end of the pattern because the marker may follow the hour: in "h:mm
        // AP" the h is read before the marker is known.
        for (Piece& piece : compiled.m_pieces) {
            if (piece.field == Field::Hour12)
                piece.field = Field::Hour24;
        }
    }
    compiled.m_amUpper = PlainUtf8(locale.amText().toUpper());
    compiled.m_pmUpper = PlainUtf8(locale.pmText().toUpper());
    compiled.m_amLower = PlainUtf8(locale.amText().toLower());
    compiled.m_pmLower = PlainUtf8(locale.pmText().toLower());
    return compiled;
}

std::string CompiledDatePattern::Format(int year, int month, int day, int hour, int minute, int second) const
{
    std::string text;
    text.reserve(24);
    for (const Piece& piece : m_pieces) {
        switch (piece.field) {
        case Field::Literal:
            text += piece.literal;
            break;
        case Field::Day:
            AppendNumber(text, day, piece.twoDigits);
            break;
        case Field::Month:
            AppendNumber(text, month, piece.twoDigits);
            break;
        case Field::Year2:
            // The remainder of a negative year is negative in C++, so 100 is added and the
            // remainder taken again: 2005 gives 05, and -1 gives 99.
            AppendNumber(text, ((year % 100) + 100) % 100, true);
            break;
        case Field::Year4:
            // The int 4 picks the digit-count overload, so year 999 prints as 0999.
            AppendNumber(text, year, 4);
            break;
        case Field::Hour12:
            // Hours 0 and 12 both leave remainder 0 and print as 12; hour 15 prints as 3.
            AppendNumber(text, hour % 12 == 0 ? 12 : hour % 12, piece.twoDigits);
            break;
        case Field::Hour24:
            AppendNumber(text, hour, piece.twoDigits);
            break;
        case Field::Minute:
            AppendNumber(text, minute, piece.twoDigits);
            break;
        case Field::Second:
            AppendNumber(text, second, piece.twoDigits);
            break;
        case Field::AmPmUpper:
            // Hour 12 is not below 12, so noon gets the PM text and midnight, hour 0, the AM text.
            text += hour < 12 ? m_amUpper : m_pmUpper;
            break;
        case Field::AmPmLower:
            text += hour < 12 ? m_amLower : m_pmLower;
            break;
        }
    }
    return text;
}

} // namespace tarnwick
