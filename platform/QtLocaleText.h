// SPDX-License-Identifier: MIT
#pragma once

#include "platform/CompiledDatePattern.h"
#include "platform/DateTimeText.h"
#include "platform/NumberFormat.h"

#include <QLocale>
#include <QString>

#include <memory>
#include <optional>

namespace tarnwick {

// Date-time texts in the user's locale as Qt's system locale reads it from the
// environment (LC_ALL, LC_TIME, LANG): the short date, and the long time
// without its time-zone name, in local time.


class QtDateTimeText final : public DateTimeText {
public:
    QtDateTimeText();
    ~QtDateTimeText() override;
    DateTimeParts GeneralText(std::int64_t secondsSinceEpoch) override;

private:
    QLocale m_locale;
    QString m_dateFormat;
    QString m_timeFormat;
    // The patterns compiled once, where they can be; otherwise QLocale formats.
    std::optional<CompiledDatePattern> m_compiledDate;
    std::optional<CompiledDatePattern> m_compiledTime;
};

// The thousands separator of the user's number settings (LC_ALL, LC_NUMERIC, LANG).
class QtNumberFormat final : public NumberFormat {
public:
    std::string ThousandsSeparator() const override;
};

// A Qt date-time pattern with its time-zone fields ("t" runs outside quotes)
// and the spaces that join them left out.
QString WithoutTimeZone(const QString& pattern);

} // namespace tarnwick
