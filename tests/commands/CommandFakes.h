// SPDX-License-Identifier: MIT
#pragma once

#include "core/ListCommand.h"
#include "platform/BusyPointer.h"
#include "platform/Clipboard.h"
#include "platform/DateTimeText.h"
#include "platform/MemoryListingView.h"
#include "platform/MessageBox.h"
#include "platform/NumberFormat.h"
#include "platform/PosixFileQueries.h"
#include "platform/Printer.h"
#include "tests/support/InstructionsPage.h"
#include "tests/support/TemporaryDirectory.h"

#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace tarnwick::test {

// Records every printer call; a document is what one EndDocument closed.
class RecordingPrinter final : public Printer {
public:
    void PrintLine(const std::string& text) override
    {
        // Both PrintLine and EndDocument add to this count, so two lines and one end make three
        // calls, and zero proves the printer was left alone.
        ++m_calls;
        m_openLines.push_back(text);
    }
    PrintResult EndDocument() override
    {
        ++m_calls;
        // std::exchange hands the open lines over and leaves an empty vector, so the next document
        // starts afresh. With no line open, an empty document is still recorded, and so is one
        // whose result reports a failure.
        m_documents.push_back(std::exchange(m_openLines, {}));
        return m_result;
    }

    void AnswerEndDocumentWith(PrintResult result) { m_result = std::move(result); }
    int Calls() const { return m_calls; }
    const std::vector<std::vector<std::string>>& Documents() const { return m_documents; }
    // Lines printed and not yet ended by EndDocument.
    const std::vector<std::string>& OpenLines() const { return m_openLines; }

private:
    int m_calls = 0;
    std::vector<std::string> m_openLines;
    std::vector<std::vector<std::string>> m_documents;
    // Holds its default until AnswerEndDocumentWith sets another answer, which then stays in force
    // for later documents too.
    PrintResult m_result;
};

// A clipboard holding data by format, recording the calls made of it.
class RecordingClipboard final : public Clipboard {
public:
    // SetText stores under this key, so text seeded by Put under the same key is replaced rather
    // than kept beside the new text.
    static constexpr const char* kText = "text/plain";

    void Clear() override
    {
        m_calls.push_back("Clear");
        m_formats.clear();
    }
    void SetText(const std::string& text) override
    {
        m_calls.push_back("SetText");
        m_formats[kText] = text;
    }

    // Seeds the clipboard without adding to m_calls, so Calls() shows what the command did and not
    // what the test prepared.
    void Put(const std::string& format, const std::string& data) { m_formats[format] = data; }
    const std::map<std::string, std::string>& Formats() const { return m_formats; }
    const std::vector<std::string>& Calls() const { return m_calls; }

private:
    std::map<std::string, std::string> m_formats;
    std::vector<std::string> m_calls;
};

struct ShownMessage {
    std::string message;
    std::string title;
    // Compares both fields, which lets a whole vector of shown messages stand in one EXPECT_EQ.
    bool operator==(const ShownMessage&) const = default;
};

// GoogleTest prints a failed comparison through this operator, found in the namespace of the
// struct, so the output shows the title and then the message instead of raw bytes.
inline std::ostream& operator<<(std::ostream& out, const ShownMessage& shown)
{
    return out << '"' << shown.title << "\": \"" << shown.message << '"';
}

class RecordingMessageBox final : public MessageBox {
public:
    void Show(const std::string& message, const std::string& title) override { shown.push_back({message, title}); }
    std::vector<ShownMessage> shown;
};

class IgnoredPointer final : public BusyPointer {
public:
    void SetMousePointer(MousePointer) override {}
};

class FixedDateTimeText final : public DateTimeText {
public:
    // Ignores the time asked for, so report lines do not depend on when the test wrote its files.
    DateTimeParts GeneralText(std::int64_t) override { return {"1/2/2024", "3:04:05 PM"}; }
};

class CommaNumberFormat final : public NumberFormat {
public:
    std::string ThousandsSeparator() const override { return ","; }
};

// The main window's share of a listing: the Listing state and view, filled by
// the real List command from a real directory.
struct ListingWindow {
    // State and lastScan live as long as the window, so a later List can rebuild the report from
    // entries an earlier one stored.
    ListingState state;
    ScanOutcome lastScan;
    MemoryListingView view;
    RecordingMessageBox messages;
    IgnoredPointer pointer;
    PosixFileQueries files;
    FixedDateTimeText dateTime;
    CommaNumberFormat numbers;

    // As after Browse and OK on `selectedPath`, then List.
    ListOutcome BrowseAndList(const std::string& selectedPath, const IncludeOptions& include = {})
    {
        // This flag is the one difference from List: it asks for a fresh scan, while List alone
        // leaves the flag as the last run left it.
        state.NeedsScan = 1;
        return List(selectedPath, include);
    }
    ListOutcome List(const std::string& selectedPath, const IncludeOptions& include = {})
    {
        return RunListCommand(state, lastScan, selectedPath, include,
                              {view, messages, pointer, files, dateTime, numbers});
    }
};

// A real directory of `count` files named "file-1.txt", "file-2.txt", ...
inline void FillDirectory(const TemporaryDirectory& directory, int count)
{
    // Counting from 1 gives file-i a length of i bytes, so a count of 3 makes files of 1, 2 and 3
    // bytes. A count of 0 leaves the directory without files.
    for (int i = 1; i <= count; ++i)
        directory.WriteFile("file-" + std::to_string(i) + ".txt", std::string(static_cast<std::size_t>(i), 'x'));
}

} // namespace tarnwick::test
