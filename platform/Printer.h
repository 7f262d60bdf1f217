// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace tarnwick {

struct PrintResult {
    bool succeeded = true;
    // What the user is told when the document did not reach the printer.
    std::string failureMessage;
};

// The default printer. There is no start of document: the first line printed
// opens one, and EndDocument closes it and sends it to the printer. Ending a
// document that holds no line sends nothing.
class Printer {
public:
    virtual ~Printer() = default;
    // One line of UTF-8 text at the current position, then the start of the next line.
    virtual void PrintLine(const std::string& text) = 0;
    virtual PrintResult EndDocument() = 0;
};

} // namespace tarnwick
