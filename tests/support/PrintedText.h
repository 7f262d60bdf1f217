// SPDX-License-Identifier: MIT
#pragma once

#include "tests/support/PrintServer.h"

#include <cstddef>
#include <string>
#include <vector>

namespace tarnwick::test {

// Reading back what the PDF printer printed, as the eye sees it on paper.

std::size_t CharacterCountOf(const std::string& utf8);
std::string WithoutTrailingSpaces(std::string text);

// Rows shown one to a line between bars, for readable comparisons.
std::string Joined(const std::vector<std::string>& rows);

// The rows that printing these lines must show: each line as printed, its
// trailing spaces dropped (they leave no mark on paper).
std::vector<std::string> RowsAsPrinted(const std::vector<std::string>& printedLines);

// The grid of the printed characters: a page's text is rebuilt on it, the
// row from the line pitch below the first page's top line, the column from
// the character pitch right of the printable area's left edge.
struct Grid {
    double left = 0; // printable area's left edge, in points
    double top = 0;  // yMin of the first page's first row
    double linePitch = 0;
    double characterPitch = 0;
};

// The grid of a document printed on the default printer, with that printer's
// default page and margins as Qt reports them.
Grid GridOf(const PrintedDocument& document);

// A page's rows on the grid; rows without text are empty. Also checks (with
// gtest expectations) that every word keeps the one character pitch and that
// no word overlaps another.
std::vector<std::string> RowsOf(const PrintedPage& page, const Grid& grid);

// The words of each line of text that shows, one space between them:
// `pdftotext -layout` keeps the lines and their order, but spaces only roughly.
std::vector<std::string> WordsOfLines(const std::string& text);
std::vector<std::string> WordsOfLines(const std::vector<std::string>& rows);

// The pages of `pdftotext -layout` text, split at its form feeds.
std::vector<std::string> PagesOfLayoutText(const std::string& text);

} // namespace tarnwick::test
