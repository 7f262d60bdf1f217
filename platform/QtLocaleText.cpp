// SPDX-License-Identifier: MIT
#include "platform/QtLocaleText.h"

#include <QDate>
#include <QTime>
#include <ctime>

namespace tarnwick {
namespace {

// Newer locale data puts a no-break or narrow no-break space before AM/PM;
// the report wants a plain one, so that the text pads and pastes like ASCII.
QString WithPlainSpaces(QString text)
{
    text.replace(QChar(0x202F), QChar(' '));
    text.replace(QChar(0x00A0), QChar(' '));
    return text;
}

} // namespace

QString WithoutTimeZone(const QString& pattern)
{
    QString kept;
    bool quoted = false;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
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

QtDateTimeText::QtDateTimeText()
    : m_locale(QLocale::system())
    , m_dateFormat(m_locale.dateFormat(QLocale::ShortFormat))
    , m_timeFormat(WithoutTimeZone(m_locale.timeFormat(QLocale::LongFormat)))
{
}

DateTimeParts QtDateTimeText::GeneralText(std::int64_t secondsSinceEpoch)
{
    const std::time_t seconds = static_cast<std::time_t>(secondsSinceEpoch);
    std::tm local{};
    if (!localtime_r(&seconds, &local))
        return {"?", "?"};
    const QDate date(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    const QTime time(local.tm_hour, local.tm_min, local.tm_sec);

    DateTimeParts parts;
    parts.date = WithPlainSpaces(m_locale.toString(date, m_dateFormat)).toStdString();
    if (time != QTime(0, 0, 0))
        parts.time = WithPlainSpaces(m_locale.toString(time, m_timeFormat)).toStdString();
    return parts;
}

std::string QtNumberFormat::ThousandsSeparator() const
{
    return QLocale::system().groupSeparator().toStdString();
}

} // namespace tarnwick
