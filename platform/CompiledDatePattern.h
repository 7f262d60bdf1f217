// SPDX-License-Identifier: MIT
#pragma once

#include <QLocale>
#include <QString>

#include <optional>
#include <string>
#include <vector>

namespace tarnwick {

// Newer locale data puts a no-break or narrow no-break space before AM/PM and
// between digit groups; dates and times want a plain one, so that the report
// pads and pastes like ASCII.
QString WithPlainSpaces(QString text);

// A Qt date or time pattern turned once into the pieces it prints, so that a
// scan of a thousand entries does not parse the pattern a thousand times.
// Only numeric fields, AM/PM markers and literal text are compiled; a pattern
// with other fields (month or day names, time zones) yields no compiled form
// and its caller formats through QLocale.
class CompiledDatePattern {
public:
    static std::optional<CompiledDatePattern> Compile(const QString& pattern, const QLocale& locale);

    // Fields of the broken-down local time: year (e.g. 1999), month 1-12,
    // day 1-31, hour 0-23, minute, second.
    std::string Format(int year, int month, int day, int hour, int minute, int second) const;

private:
    enum class Field { Literal, Day, Month, Year2, Year4, Hour12, Hour24, Minute, Second, AmPmUpper, AmPmLower };
    struct Piece {
        Field field;
        bool twoDigits = false;
        std::string literal;
    };

    std::vector<Piece> m_pieces;
    std::string m_amUpper, m_pmUpper, m_amLower, m_pmLower;
};

} // namespace tarnwick
