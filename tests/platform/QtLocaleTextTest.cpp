// SPDX-License-Identifier: MIT
#include "platform/QtLocaleText.h"
#include "tests/support/ChildProcess.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarnwick::test {
namespace {

// Checks the texts that depend on the system locale: patterns with the time zone taken out, dates
// with times, and the thousands separator. The pattern cases call WithoutTimeZone directly in the
// test process. The other two suites start a probe program through ProbeLines and compare the
// lines it prints. Both call LocalesInstalled first, so that a missing locale is reported as such
// and not as a wrong text. One line is expected for a time given to the probe, and a separator
// line besides.
struct PatternCase {
    const char* pattern;
    const char* kept;
};

class WithoutTimeZoneTest : public ::testing::TestWithParam<PatternCase> {};

TEST_P(WithoutTimeZoneTest, LeavesOutTheZone)
{
    EXPECT_EQ(WithoutTimeZone(QString::fromUtf8(GetParam().pattern)).toStdString(), GetParam().kept);
}

// A t between quotes is literal text and stays. In "HH 'o''clock' t" the doubled quote is an
// apostrophe inside the quoted stretch, so the last t is still outside and goes. The blank beside
// the zone goes with it, and in the middle of a pattern one blank remains: "'at' t ss" becomes
// "'at' ss".
INSTANTIATE_TEST_SUITE_P(Patterns, WithoutTimeZoneTest,
                         ::testing::Values(PatternCase{"h:mm:ss AP t", "h:mm:ss AP"},
                                           PatternCase{"HH:mm:ss t", "HH:mm:ss"},
                                           PatternCase{"t HH:mm:ss", "HH:mm:ss"},
                                           PatternCase{"HH:mm:ss tttt", "HH:mm:ss"},
                                           PatternCase{"HH:mm:ss 't'", "HH:mm:ss 't'"},
                                           PatternCase{"h:mm 'at' t ss", "h:mm 'at' ss"},
                                           PatternCase{"HH 'o''clock' t", "HH 'o''clock'"},
                                           PatternCase{"HH:mm:ss", "HH:mm:ss"}));

// Qt reads the system locale once per process, so every case runs the
// probe afresh under its own environment.
std::vector<std::string> ProbeLines(const std::vector<std::string>& environment, const std::vector<std::string>& times)
{
    std::vector<std::string> argv = {TARNWICK_LOCALE_PROBE};
    argv.insert(argv.end(), times.begin(), times.end());
    const ChildResult result = RunChild(argv, {environment, {}});
    // EXPECT rather than ASSERT, because ASSERT_* returns without a value and so cannot stand in a
    // function that returns one. The callers' check of the line count stops a test whose probe
    // failed.
    EXPECT_TRUE(result.exited && result.exitStatus == 0) << result.err;
    std::vector<std::string> lines;
    std::size_t start = 0;
    // A line counts once its line feed is there: "a\nb" gives "a" alone, and empty output gives no
    // lines.
    for (std::size_t end; (end = result.out.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(result.out.substr(start, end - start));
    return lines;
}

struct LocaleCase {
    const char* label;
    std::vector<std::string> environment;
    // Kept as text, since it goes to the probe unchanged as a command argument.
    std::string seconds;
    // At local midnight nothing follows the bar. Under TZ=CET-1, 946681200 + 3600 = 946684800 is
    // midnight on the local clock, so "1/1/00|" is expected.
    std::string line; // "date|time"
};

// GoogleTest prints a failing parameter with this operator; without it the message would show the
// raw bytes of the struct.
std::ostream& operator<<(std::ostream& out, const LocaleCase& c) { return out << c.label; }

class DateTimeTextTest : public ::testing::TestWithParam<LocaleCase> {};

TEST_P(DateTimeTextTest, GeneralTextParts)
{
    const LocaleCase& c = GetParam();
    ASSERT_TRUE(LocalesInstalled(c.environment));
    const auto lines = ProbeLines(c.environment, {c.seconds});
    // Must be an ASSERT, as lines[0] is read next and does not exist when the probe printed
    // nothing.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], c.line);
}

// 920469909 is 3 March 1999 14:05:09 UTC, 920419200 that day's midnight,
// 946684800 midnight of 1 January 2000 UTC. CET-1 is one hour east of UTC.
INSTANTIATE_TEST_SUITE_P(
    Locales, DateTimeTextTest,
    ::testing::Values(
        LocaleCase{"UsAfternoon", {"LC_ALL=en_US.UTF-8", "TZ=UTC"}, "920469909", "3/3/99|2:05:09 PM"},
        LocaleCase{"UsMidnightIsTheDateAlone", {"LC_ALL=en_US.UTF-8", "TZ=UTC"}, "946684800", "1/1/00|"},
        LocaleCase{"UsOneSecondAfterMidnight", {"LC_ALL=en_US.UTF-8", "TZ=UTC"}, "946684801", "1/1/00|12:00:01 AM"},
        LocaleCase{"UsNoon", {"LC_ALL=en_US.UTF-8", "TZ=UTC"}, "920462400", "3/3/99|12:00:00 PM"},
        LocaleCase{"LocalTimeNotUtc", {"LC_ALL=en_US.UTF-8", "TZ=CET-1"}, "920466309", "3/3/99|2:05:09 PM"},
        LocaleCase{"LocalMidnight", {"LC_ALL=en_US.UTF-8", "TZ=CET-1"}, "946681200", "1/1/00|"},
        LocaleCase{"FrenchMidnightTenCharacters", {"LC_ALL=fr_FR.UTF-8", "TZ=UTC"}, "920419200", "03/03/1999|"},
        LocaleCase{"FrenchAfternoon", {"LC_ALL=fr_FR.UTF-8", "TZ=UTC"}, "920469909", "03/03/1999|14:05:09"},
        LocaleCase{"GermanAfternoon", {"LC_ALL=de_DE.UTF-8", "TZ=UTC"}, "920469909", "03.03.99|14:05:09"},
        LocaleCase{"CDateHoldsSpaces", {"LANG=C", "TZ=UTC"}, "920469909", "3 Mar 1999|14:05:09"},
        LocaleCase{"CMidnight", {"LANG=C", "TZ=UTC"}, "920419200", "3 Mar 1999|"},
        LocaleCase{"NoLocaleAtAllIsC", {"TZ=UTC"}, "920469909", "3 Mar 1999|14:05:09"},
        LocaleCase{"LcTimeOverLang", {"LANG=en_US.UTF-8", "LC_TIME=de_DE.UTF-8", "TZ=UTC"}, "920469909",
                   "03.03.99|14:05:09"},
        LocaleCase{"LcAllOverLcTime", {"LC_ALL=en_US.UTF-8", "LC_TIME=de_DE.UTF-8", "TZ=UTC"}, "920469909",
                   "3/3/99|2:05:09 PM"}));

struct SeparatorCase {
    const char* label;
    std::vector<std::string> environment;
    std::string separator;
};

// Shows the label in place of raw bytes when a case fails, as for LocaleCase.
std::ostream& operator<<(std::ostream& out, const SeparatorCase& c) { return out << c.label; }

class ThousandsSeparatorTest : public ::testing::TestWithParam<SeparatorCase> {};

TEST_P(ThousandsSeparatorTest, FromTheNumberSettings)
{
    const SeparatorCase& c = GetParam();
    ASSERT_TRUE(LocalesInstalled(c.environment));
    // With no times given, the separator line is the whole output, hence the count of one below.
    const auto lines = ProbeLines(c.environment, {});
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "separator|" + c.separator);
}

// The last two cases belong together: LC_NUMERIC overrides LANG for numbers, while LC_TIME must
// leave them as LANG has them.
INSTANTIATE_TEST_SUITE_P(
    Locales, ThousandsSeparatorTest,
    ::testing::Values(SeparatorCase{"English", {"LC_ALL=en_US.UTF-8"}, ","},
                      SeparatorCase{"German", {"LC_ALL=de_DE.UTF-8"}, "."},
                      SeparatorCase{"C", {"LC_ALL=C"}, ","},
                      SeparatorCase{"LcNumericOverLang", {"LANG=en_US.UTF-8", "LC_NUMERIC=de_DE.UTF-8"}, "."},
                      SeparatorCase{"LcTimeLeavesNumbers", {"LANG=en_US.UTF-8", "LC_TIME=de_DE.UTF-8"}, ","}));

} // namespace
} // namespace tarnwick::test
