// SPDX-License-Identifier: MIT
#include "commands/PrintCommand.h"

#include "commands/GetListLine.h"

#include <cstdint>

namespace tarnwick {
namespace {

constexpr const char* kPrintErrorTitle = "Print error";
constexpr const char* kLinePrefix = "   ";

} // namespace

void RunPrintCommand(const ListingView& view, const ListingState& state, Printer& printer, MessageBox& messageBox)
{
    if (view.Count() == 0) {
        messageBox.Show("Nothing to print: Try Listing first.", kPrintErrorTitle);
        return;
    }

    // PrintLineCount, not the view's count, says how many lines go out: lines
    // past the end of the view print as the prefix alone.
    const std::int32_t lineCount = state.PrintLineCount;
    for (std::int32_t i = 1; i <= lineCount; ++i)
        printer.PrintLine(kLinePrefix + GetListLine(view, i - 1));

    const PrintResult result = printer.EndDocument();
    if (!result.succeeded)
        messageBox.Show(result.failureMessage, kPrintErrorTitle);
}

} // namespace tarnwick
