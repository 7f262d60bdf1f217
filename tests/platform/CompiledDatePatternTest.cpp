// SPDX-License-Identifier: MIT
#include "platform/CompiledDatePattern.h"
#include "platform/QtLocaleText.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QTime>

namespace tarnwick {
namespace {

// The compiled form must print exactly what QLocale prints for the same
// pattern, in every locale where it takes over.
TEST(CompiledDatePattern, PrintsWhatQLocalePrints)
{
    // Locales differ in field order, separators and twelve or twenty-four hour clocks. One whose
    // pattern does not compile is passed over, so the list may hold names that stay with QLocale.
    const char* localeNames[] = {"en_US", "en_GB", "de_DE", "fr_FR", "es_ES", "it_IT", "nl_NL", "sv_SE", "fi_FI",
                                 "pl_PL", "ru_RU", "ja_JP", "ko_KR", "zh_CN", "zh_TW", "he_IL", "hi_IN", "ar_EG",
                                 "pt_BR", "tr_TR", "cs_CZ", "hu_HU", "da_DK", "en_AU", "C"};
    // The hours sit on the edges of a twelve-hour clock: 0 and 12 both read 12, and 13 reads 1.
    // 9:05:07 tells padded fields from bare ones.
    const QList<QTime> times = {QTime(0, 0, 1),   QTime(0, 59, 59), QTime(9, 5, 7),  QTime(11, 59, 59),
                                QTime(12, 0, 0),  QTime(12, 30, 5), QTime(13, 1, 2), QTime(23, 59, 58)};
    // One-digit and two-digit days and months are both here, and 2000, 2009 and 2107 need a
    // leading zero when the year is cut to two digits.
    const QList<QDate> dates = {QDate(1970, 1, 1), QDate(1999, 3, 3), QDate(1999, 12, 31), QDate(2000, 1, 1),
                                QDate(2009, 10, 9), QDate(2038, 1, 19), QDate(2107, 6, 30)};
    int compiledPatterns = 0;
    for (const char* name : localeNames) {
        const QLocale locale(QString::fromLatin1(name));
        const QString datePattern = locale.dateFormat(QLocale::ShortFormat);
        // A zone field t keeps a pattern from compiling, as the next test shows, so it has to go
        // before Compile sees the long time format.
        const QString timePattern = WithoutTimeZone(locale.timeFormat(QLocale::LongFormat));
        const auto compiledDate = CompiledDatePattern::Compile(datePattern, locale);
        const auto compiledTime = CompiledDatePattern::Compile(timePattern, locale);
        // Each has_value() adds 0 or 1, so a locale counts for at most two and the 25 locales for
        // at most 50.
        compiledPatterns += compiledDate.has_value() + compiledTime.has_value();
        for (const QDate& date : dates) {
            for (const QTime& time : times) {
                if (compiledDate) {
                    // Format takes all six numbers whatever the pattern uses. Running each date
                    // with eight times also shows that the time does not leak into a date. Only
                    // QLocale's text goes through WithPlainSpaces, so Format must give plain
                    // spaces by itself.
                    EXPECT_EQ(compiledDate->Format(date.year(), date.month(), date.day(), time.hour(), time.minute(),
                                                   time.second()),
                              WithPlainSpaces(locale.toString(date, datePattern)).toStdString())
                        << name << " date pattern " << datePattern.toStdString();
                }
                if (compiledTime) {
                    EXPECT_EQ(compiledTime->Format(date.year(), date.month(), date.day(), time.hour(), time.minute(),
                                                   time.second()),
                              WithPlainSpaces(locale.toString(time, timePattern)).toStdString())
                        << name << " time pattern " << timePattern.toStdString();
                }
            }
        }
    }
    // The common numeric patterns must take the compiled path, or the check above proves little.
    EXPECT_GT(compiledPatterns, 20);
    // The count does not tell which patterns compiled, so these two are pinned by name.
    EXPECT_TRUE(CompiledDatePattern::Compile(QStringLiteral("M/d/yy"), QLocale(QStringLiteral("en_US"))));
    EXPECT_TRUE(CompiledDatePattern::Compile(QStringLiteral("h:mm:ss AP"), QLocale(QStringLiteral("en_US"))));
}

// An empty result from Compile is the sign to fall back on QLocale. Month and weekday names, the
// zone and the mixed-case aP give it, while the AP above compiles.
TEST(CompiledDatePattern, LeavesNamedFieldsToQLocale)
{
    const QLocale locale(QStringLiteral("en_US"));
    for (const char* pattern : {"d MMM yyyy", "dddd, MMMM d", "HH:mm:ss t", "h:mm aP"})
        EXPECT_FALSE(CompiledDatePattern::Compile(QString::fromLatin1(pattern), locale)) << pattern;
}

TEST(CompiledDatePattern, KeepsQuotedText)
{
    const QLocale locale(QStringLiteral("en_US"));
    // Letters inside quotes are text, though h, m and s outside them are fields. In 's''' the
    // doubled quote stands for one quote mark, so the piece prints as s' and the closing quote
    // ends it.
    const auto compiled = CompiledDatePattern::Compile(QStringLiteral("HH 'h' mm 'min' ss 's''' d"), locale);
    ASSERT_TRUE(compiled);
    EXPECT_EQ(compiled->Format(2001, 2, 3, 7, 8, 9), "07 h 08 min 09 s' 3");
}

} // namespace
} // namespace tarnwick
