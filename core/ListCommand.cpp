// SPDX-License-Identifier: MIT
#include "core/ListCommand.h"

#include "core/DisplayText.h"
#include "platform/TextConversions.h"

namespace tarnwick {
namespace {

// Carries out the List command: it scans the chosen directory if NeedsScan asks for it, writes the
// report into the view, then tells the user what the report lacks. The state and the last scan's
// outcome belong to the caller and must be kept together between calls, because a List without a
// scan takes its entries from the one and its warnings from the other.
constexpr const char* kListErrorTitle = "List error";

// Adds six lines besides the entries: the header, two blank lines and three totals. Ten entries
// thus make 16 lines.
void AppendReport(const ListingState& state, const std::string& pathText, const IncludeOptions& include,
                  const ListServices& services)
{
    ListingView& view = services.view;
    view.Append(BuildHeaderLine(pathText));
    view.Append(" ");
    for (int i = 0; i < state.EntryCount; ++i)
        view.Append(BuildEntryLine(state, i, include));
    view.Append(" ");
    view.Append("Bytes used: " + FormatBytesTotal(state.BytesUsed, services.numbers.ThousandsSeparator()));
    view.Append("Total Files: " + NumberText(std::int64_t{state.FileCount}));
    view.Append("Total Directories: " + NumberText(std::int64_t{state.DirCount}));
}

// The sentences that tell what the report could not show; empty when it shows all.
std::string ScanWarnings(const ScanOutcome& outcome)
{
    std::string warnings;
    if (outcome.entriesFound > kListingSlots) {
        warnings += "This directory holds " + std::to_string(outcome.entriesFound) + " entries. Only the first " +
                    std::to_string(kListingSlots) + " are listed.";
    }
    if (outcome.unreadableDetails > 0) {
        // Both warnings can apply at once and then share one message, parted by a space.
        if (!warnings.empty())
            warnings += ' ';
        warnings += "The details of " + std::to_string(outcome.unreadableDetails) + " entries could not be read.";
    }
    return warnings;
}

ListOutcome ListSelectedDirectory(ListingState& state, ScanOutcome& lastScan, const std::string& selectedPath,
                                  const IncludeOptions& include, const ListServices& services)
{
    const std::string pathText = DisplayTextFromBytes(selectedPath);

    // Done before the scan, so an unreadable directory leaves the view empty instead of showing an
    // older report.
    if (services.view.Count() >= 1)
        services.view.Clear();

    if (state.NeedsScan == 1) {
        services.pointer.SetMousePointer(MousePointer::Hourglass);
        lastScan = ScanDirectory(state, selectedPath, {services.files, services.dateTime});
        // The pointer is set back before any message appears, on failure as well as on success.
        services.pointer.SetMousePointer(MousePointer::Default);
        if (!lastScan.directoryRead) {
            // NeedsScan stays 1 so that the next List tries the directory again;
            // a report of what little was read would claim too little is there.
            services.messageBox.Show("Cannot read the directory " + pathText + ": " +
                                         DisplayTextFromBytes(lastScan.failureReason) + ".",
                                     kListErrorTitle);
            return ListOutcome::DirectoryUnreadable;
        }
        // From here on, a List with other Include options rebuilds the report from the stored
        // entries, until NeedsScan is set to 1 again.
        state.NeedsScan = 0;
    }

    services.pointer.SetMousePointer(MousePointer::Hourglass);
    AppendReport(state, pathText, include, services);
    services.pointer.SetMousePointer(MousePointer::Default);
    services.view.Refresh();

    // Uses the outcome kept from the last scan, so the warnings appear again with each rebuilt
    // report.
    if (const std::string warnings = ScanWarnings(lastScan); !warnings.empty())
        services.messageBox.Show(warnings, kListErrorTitle);
    return ListOutcome::Listed;
}

} // namespace

ListOutcome RunListCommand(ListingState& state, ScanOutcome& lastScan, const std::string& selectedPath,
                           const IncludeOptions& include, const ListServices& services)
{
    ListOutcome outcome;
    if (selectedPath.empty()) {
        services.messageBox.Show("No directory selected. Please browse for a directory first.", kListErrorTitle);
        outcome = ListOutcome::NoDirectorySelected;
    } else {
        outcome = ListSelectedDirectory(state, lastScan, selectedPath, include, services);
    }
    // Set on every outcome, even when no directory was selected. This is one more than the lines
    // of a report: ten entries give 17 for 16 lines, and Print sends the extra one as its prefix
    // alone.
    state.PrintLineCount = static_cast<std::int16_t>(state.EntryCount + 7);
    return outcome;
}

} // namespace tarnwick
