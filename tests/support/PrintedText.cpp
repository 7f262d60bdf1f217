// SPDX-License-Identifier: MIT
#include "tests/support/PrintedText.h"

#include <QPageLayout>
#include <QPrinter>
#include <QPrinterInfo>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>

namespace tarnwick::test {

// Turns what pdftotext read from a printed page back into rows of characters, so that tests can
// compare them with the lines that were printed. GridOf measures a document once, from its first
// page, and RowsOf then places each page's words on that grid by row and column. The layout text
// takes a coarser path: PagesOfLayoutText cuts it at form feeds and WordsOfLines keeps the words
// of each line. Lengths are counted in UTF-8 characters by skipping continuation bytes (10xxxxxx),
// since a byte count would shift the columns after an accented letter.
std::size_t CharacterCountOf(const std::string& utf8)
{
    return static_cast<std::size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

std::string WithoutTrailingSpaces(std::string text)
{
    // For an empty or all-space string find_last_not_of gives npos, and npos + 1 wraps to 0, so
    // the whole string is erased.
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

std::string Joined(const std::vector<std::string>& rows)
{
    std::string text;
    for (const std::string& row : rows)
        text += "|" + row + "|\n";
    return text;
}

std::vector<std::string> RowsAsPrinted(const std::vector<std::string>& printedLines)
{
    std::vector<std::string> rows;
    for (const std::string& line : printedLines)
        rows.push_back(WithoutTrailingSpaces(line));
    return rows;
}

std::vector<std::string> RowsOf(const PrintedPage& page, const Grid& grid)
{
    std::map<long, std::string> rows;
    for (const PrintedWord& word : page.words) {
        const std::size_t characters = CharacterCountOf(word.text);
        EXPECT_NEAR((word.xMax - word.xMin) / static_cast<double>(characters), grid.characterPitch, 0.05)
            << "\"" << word.text << "\" is not in the fixed pitch";
        // Rounding to the nearest row absorbs small differences in height: with top 50 and line
        // pitch 12, a yMin of 74.4 gives 2.03, so row 2.
        const long row = std::lround((word.yMin - grid.top) / grid.linePitch);
        const long column = std::lround((word.xMin - grid.left) / grid.characterPitch);
        EXPECT_GE(column, 0) << word.text;
        std::string& text = rows[row];
        // Columns count characters; the text is UTF-8.
        const std::size_t have = CharacterCountOf(text);
        // With 5 characters in the row and a word at column 8, three spaces are added. A word that
        // starts exactly at the row's end also counts as an overlap, because separate words must
        // have a gap between them.
        if (static_cast<std::size_t>(column) > have)
            text.append(static_cast<std::size_t>(column) - have, ' ');
        else if (!text.empty())
            ADD_FAILURE() << "\"" << word.text << "\" overlaps \"" << text << "\"";
        text += word.text;
    }
    std::vector<std::string> result;
    if (rows.empty())
        return result;
    EXPECT_GE(rows.begin()->first, 0);
    // The map is sorted, so its last key is the lowest row on the page. Text in rows 0 and 3 gives
    // four entries, with 1 and 2 left empty.
    result.resize(static_cast<std::size_t>(rows.rbegin()->first + 1));
    for (const auto& [row, text] : rows)
        if (row >= 0)
            result[static_cast<std::size_t>(row)] = text;
    return result;
}

Grid GridOf(const PrintedDocument& document)
{
    const QPrinterInfo printerInfo = QPrinterInfo::defaultPrinter();
    EXPECT_FALSE(printerInfo.isNull());
    const QPageLayout layout = QPrinter(printerInfo).pageLayout();
    Grid grid;
    grid.left = layout.paintRect(QPageLayout::Point).left();

    const PrintedPage& first = document.pages.at(0);
    std::vector<double> tops;
    double widest = 0;
    for (const PrintedWord& word : first.words) {
        tops.push_back(word.yMin);
        const std::size_t characters = CharacterCountOf(word.text);
        // The widest word gives the best pitch, as coordinate rounding is spread over more
        // characters. The first page needs a word of at least 8 characters, or the pitch stays 0.
        if (characters >= 8 && word.xMax - word.xMin > widest) {
            widest = word.xMax - word.xMin;
            grid.characterPitch = widest / static_cast<double>(characters);
        }
    }
    // The tops of one row's words differ a little where the PDF holds the
    // font in several subsets (one for letters beyond its first encoding),
    // each with its own ascent; rows lie 10 points and more apart.
    constexpr double kSameRow = 2.0;
    std::sort(tops.begin(), tops.end());
    // Tops of 50, 50.8 and 62 become 50 and 62. The sort must come first, since unique compares
    // neighbours only.
    tops.erase(
        std::unique(tops.begin(), tops.end(), [](double a, double b) { return std::abs(a - b) < kSameRow; }),
        tops.end());
    grid.top = tops.at(0);
    // The smallest gap is the pitch, so blank rows do no harm: tops 50, 62 and 86 give 12. It
    // takes two adjacent rows of text on the first page; with a single row the pitch stays huge
    // and its words all round to row 0.
    grid.linePitch = 1e9;
    for (std::size_t i = 1; i < tops.size(); ++i)
        grid.linePitch = std::min(grid.linePitch, tops[i] - tops[i - 1]);
    return grid;
}

std::vector<std::string> WordsOfLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string joined;
        for (std::string word; words >> word;)
            joined += (joined.empty() ? "" : " ") + word;
        if (!joined.empty())
            lines.push_back(joined);
    }
    return lines;
}

std::vector<std::string> WordsOfLines(const std::vector<std::string>& rows)
{
    std::string text;
    for (const std::string& row : rows)
        text += row + "\n";
    return WordsOfLines(text);
}

std::vector<std::string> PagesOfLayoutText(const std::string& text)
{
    std::vector<std::string> pages;
    std::size_t start = 0;
    // Each page ends with a form feed, so "a\fb\f" gives two pages; text after the last form feed
    // is not returned.
    for (std::size_t formFeed; (formFeed = text.find('\f', start)) != std::string::npos; start = formFeed + 1)
        pages.push_back(text.substr(start, formFeed - start));
    return pages;
}

} // namespace tarnwick::test
