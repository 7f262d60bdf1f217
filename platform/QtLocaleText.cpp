// SPDX-License-Identifier: MIT
#include "platform/QtLocaleText.h"

#include "platform/CompiledDatePattern.h"

#include <QDate>
#include <QTime>
#include <ctime>

namespace tarnwick {

// Turns a time in seconds into date and time texts of the system locale, and supplies its group
// separator. The QtDateTimeText constructor reads both patterns, strips the zone from the time
// pattern with WithoutTimeZone and tries to compile each; GeneralText then uses the compiled
// pattern or falls back to QLocale. Those patterns stay fixed for the object's life, while
// ThousandsSeparator asks for the system locale at each call.
QString WithoutTimeZone(const QString& pattern)
{
    QString kept;
    bool quoted = false;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        // A doubled quote, which stands for a literal one, toggles twice and leaves the state as
        // it was.
        if (c == QChar('\'')) {
            quoted = !quoted;
            kept += c;
            continue;
        }
        if (quoted || c != QChar('t')) {
            kept += c;
            continue;
        }
        // Drop the spaces that joined the zone to the text before it.
        while (!kept.isEmpty() && kept.back().isSpace())
            kept.chop(1);
        // A run of "t" is one zone field: "HH:mm:ss tttt" becomes "HH:mm:ss", and "t HH:mm"
        // becomes "HH:mm".
        while (i + 1 < pattern.size() && pattern[i + 1] == QChar('t'))
            ++i;
        // A leading zone takes the spaces after it instead.
        if (kept.isEmpty()) {
            while (i + 1 < pattern.size() && pattern[i + 1].isSpace())
                ++i;
        }
    }
    return kept.trimmed();
}

// Each initialiser uses the ones before it, so the members must stay declared in this order.
QtDateTimeText::QtDateTimeText()
    : m_locale(QLocale::system())
    , m_dateFormat(m_locale.dateFormat(QLocale::ShortFormat))
    , m_timeFormat(WithoutTimeZone(m_locale.timeFormat(QLocale::LongFormat)))
    , m_compiledDate(CompiledDatePattern::Compile(m_dateFormat, m_locale))
    , m_compiledTime(CompiledDatePattern::Compile(m_timeFormat, m_locale))
{
}

QtDateTimeText::~QtDateTimeText() = default;

DateTimeParts QtDateTimeText::GeneralText(std::int64_t secondsSinceEpoch)
{
    const std::time_t seconds = static_cast<std::time_t>(secondsSinceEpoch);
    std::tm local{};
    // The conversion fails when the year does not fit the tm structure; both texts then become
    // "?".
    if (!localtime_r(&seconds, &local))
        return {"?", "?"};
    const int year = local.tm_year + 1900;
    const int month = local.tm_mon + 1;
    // A leap second (tm_sec 60) has no QTime; it shows as the second before.
    const int second = local.tm_sec > 59 ? 59 : local.tm_sec;

    DateTimeParts parts;
    if (m_compiledDate)
        parts.date = m_compiledDate->Format(year, month, local.tm_mday, local.tm_hour, local.tm_min, second);
    else
        parts.date = WithPlainSpaces(m_locale.toString(QDate(year, month, local.tm_mday), m_dateFormat)).toStdString();

    // At exactly midnight local time the time text stays empty and only the date is given.
    const bool midnight = local.tm_hour == 0 && local.tm_min == 0 && local.tm_sec == 0;
    if (!midnight) {
        if (m_compiledTime)
            parts.time = m_compiledTime->Format(year, month, local.tm_mday, local.tm_hour, local.tm_min, second);
        else
            parts.time =
                WithPlainSpaces(m_locale.toString(QTime(local.tm_hour, local.tm_min, second), m_timeFormat)).toStdString();
    }
    return parts;
}

std::string QtNumberFormat::ThousandsSeparator() const
{
    return QLocale::system().groupSeparator().toStdString();
}

} // namespace tarnwick
