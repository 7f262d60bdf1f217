// SPDX-License-Identifier: MIT
// Prints what the locale services give under this process's environment,
// which the locale tests set before Qt first reads it: one line
// "date|time" for each number of seconds since the epoch given, then
// "separator|" and the thousands separator.
#include "platform/QtLocaleText.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    tarnwick::QtDateTimeText dateTime;
    tarnwick::QtNumberFormat numbers;
    for (int i = 1; i < argc; ++i) {
        const tarnwick::DateTimeParts parts = dateTime.GeneralText(std::stoll(argv[i]));
        std::printf("%s|%s\n", parts.date.c_str(), parts.time.c_str());
    }
    std::printf("separator|%s\n", numbers.ThousandsSeparator().c_str());
    return 0;
}
