// SPDX-License-Identifier: MIT
// A long session in one main window: hundreds of rounds of Browse, List with
// changing options, Copy, Instructions and now and then Print, on a directory
// of 1025 entries. Every round gives the right lines, and memory stops
// growing once the first rounds have warmed the caches up.
#include "ui/BrowseDialog.h"
#include "ui/MainWindow.h"

#include "core/ListCommand.h"
#include "platform/MemoryListingView.h"
#include "platform/PosixFileQueries.h"
#include "platform/QtBusyPointer.h"
#include "platform/QtLocaleText.h"
#include "tests/e2e/ProgramDriver.h"
#include "tests/support/PrintServer.h"
#include "tests/support/TemporaryDirectory.h"
#include "tests/ui/WidgetTestSupport.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QListWidget>
#include <QPushButton>

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <malloc.h>
#include <memory>
#include <stdexcept>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#define TARNWICK_TEST_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TARNWICK_TEST_UNDER_ASAN 1
#endif
#endif
#ifdef TARNWICK_TEST_UNDER_ASAN
// AddressSanitizer's allocator statistics; GCC ships no header for them.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace tarnwick::test {
namespace {

constexpr int kRounds = 300;
constexpr int kWarmUpRounds = 20;
// Printing is slow next to the rest (the print server renders every page),
// so one round in 25 prints. The first rounds all print: the heap settles
// only after some ten prints of a long report (their large buffers leave it
// somewhat fragmented), and the warm-up is to reach where memory settles.
constexpr int kPrintEvery = 25;
constexpr int kPrintingWarmUpRounds = 10;
// Caches (glyphs, icons, the print module's) fill during the first rounds
// and somewhat beyond; a leak of a kilobyte a round goes past the second.
constexpr long kAllowedPeakGrowth = 2L << 20;      // bytes
constexpr long kAllowedLiveHeapGrowth = 256L << 10; // bytes

// A number from /proc/self/status, such as "VmHWM", in bytes.
long StatusBytes(const std::string& field)
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind(field + ":", 0) == 0)
            return std::stol(line.substr(field.size() + 1)) * 1024;
    }
    ADD_FAILURE() << field << " is not in /proc/self/status";
    return 0;
}

// The heap bytes in use: a leak of each round shows here at once, where the
// peak resident size hides it among the pages already held.
long LiveHeapBytes()
{
#ifdef TARNWICK_TEST_UNDER_ASAN
    return static_cast<long>(__sanitizer_get_current_allocated_bytes());
#else
    return static_cast<long>(mallinfo2().uordblks);
#endif
}

struct Memory {
    long liveHeap = 0;
    long peakResident = 0;
};

Memory MemoryNow()
{
    return {LiveHeapBytes(), StatusBytes("VmHWM")};
}

IncludeOptions OptionsOfRound(int round)
{
    IncludeOptions include;
    include.Size = (round & 1) ? 1 : 0;
    include.Date = (round & 2) ? 1 : 0;
    include.Time = (round & 4) ? 1 : 0;
    include.Attrs = (round & 8) ? 1 : 0;
    return include;
}

// The core's List command for the same directory and options, into memory.
std::vector<std::string> ReferenceReport(const std::string& selectedPath, const IncludeOptions& include)
{
    auto state = std::make_unique<ListingState>(); // large for the stack
    ScanOutcome lastScan;
    state->NeedsScan = 1;
    MemoryListingView view;
    struct : MessageBox {
        void Show(const std::string& message, const std::string&) override { ADD_FAILURE() << message; }
    } messages;
    QtBusyPointer pointer;
    PosixFileQueries files;
    QtDateTimeText dateTime;
    QtNumberFormat numbers;
    RunListCommand(*state, lastScan, selectedPath, include, {view, messages, pointer, files, dateTime, numbers});
    return view.Lines();
}

std::string ClipboardText()
{
    return QGuiApplication::clipboard()->text(QClipboard::Clipboard).toStdString();
}

// The Browse dialog opens at the working directory; the test's is put there
// for its run.
class WorkingDirectory {
public:
    explicit WorkingDirectory(const std::string& path)
    {
        char* previous = getcwd(nullptr, 0);
        m_previous = previous ? previous : "/";
        std::free(previous);
        if (chdir(path.c_str()) != 0)
            throw std::runtime_error("cannot change to " + path);
    }
    ~WorkingDirectory() { (void)!chdir(m_previous.c_str()); }

private:
    std::string m_previous;
};

TEST(LongSessionTest, HundredsOfRoundsStayCorrectAndMemoryStopsGrowing)
{
    std::unique_ptr<PrintServer> printServer;
    try {
        printServer = std::make_unique<PrintServer>(PrintServer::Setup::PdfPrinterAsDefault);
    } catch (const std::exception& error) {
        FAIL() << error.what();
    }

    TemporaryDirectory fixture;
    for (int i = 0; i < 1020; ++i) {
        const std::string name = "entry " + std::to_string(i) + ".txt";
        fixture.WriteFile(name, std::string(static_cast<std::size_t>(i % 97), 'x'));
        fixture.Touch(name, 946684800 + 3607L * i);
    }
    for (int i = 0; i < 5; ++i)
        fixture.MakeDirectory("folder " + std::to_string(i));
    const std::string selectedPath = RealPathOf(fixture.Path()) + "/";
    std::unique_ptr<WorkingDirectory> workingDirectory;
    try {
        workingDirectory = std::make_unique<WorkingDirectory>(fixture.Path());
    } catch (const std::exception& error) {
        FAIL() << error.what();
    }

    std::array<std::vector<std::string>, 16> references;
    for (int options = 0; options < 16; ++options) {
        references[static_cast<std::size_t>(options)] = ReferenceReport(selectedPath, OptionsOfRound(options));
        ASSERT_EQ(references[static_cast<std::size_t>(options)].size(), 1025u + 6u);
    }
    const std::vector<std::string> instructions = kInstructionsPage;

    fmTarnwick window;
    window.show();
    const auto started = std::chrono::steady_clock::now();
    Memory afterWarmUp;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(::testing::Message() << "round " << round);
        {
            ModalWatcher pressesOk([](QWidget& modal) {
                if (auto* dialog = qobject_cast<fmBrowse*>(&modal))
                    dialog->cmdOK->click();
            });
            window.cmdBrowse->click();
            ASSERT_EQ(pressesOk.Seen(), QStringList{QStringLiteral("fmBrowse")});
        }
        ASSERT_EQ(window.m_selectedPath, selectedPath);

        const IncludeOptions include = OptionsOfRound(round);
        window.chkSize->setChecked(include.Size);
        window.chkDate->setChecked(include.Date);
        window.chkTime->setChecked(include.Time);
        window.chkAttrs->setChecked(include.Attrs);
        const std::vector<std::string>& report = references[static_cast<std::size_t>(round % 16)];
        {
            ModalWatcher noMessage;
            window.cmdList->click();
            ASSERT_TRUE(noMessage.Seen().isEmpty()) << noMessage.Seen().join(',').toStdString();
        }
        ASSERT_EQ(ListLines(*window.lstDirCont), report);
        window.miCopy->trigger();
        ASSERT_EQ(ClipboardText(), ClipboardTextOf(report));

        if (round < kPrintingWarmUpRounds || round % kPrintEvery == 0) {
            ModalWatcher noMessage;
            window.miPrint->trigger();
            ASSERT_TRUE(noMessage.Seen().isEmpty()) << "printing failed";
            const std::vector<PrintedDocument> documents = printServer->TakePrintedDocuments();
            ASSERT_EQ(documents.size(), 1u) << printServer->JobList();
            EXPECT_EQ(documents[0].layoutText.substr(0, documents[0].layoutText.find('\n')),
                      "Directory of " + selectedPath);
            EXPECT_GT(documents[0].pages.size(), 10u) << "1032 lines";
        }

        window.miInstruct->trigger();
        ASSERT_EQ(ListLines(*window.lstDirCont), instructions);
        window.miCopy->trigger();
        ASSERT_EQ(ClipboardText(), ClipboardTextOf(instructions));

        if (round + 1 == kWarmUpRounds)
            afterWarmUp = MemoryNow();
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const Memory atEnd = MemoryNow();
    std::printf("%d rounds in %.1f s; live heap %ld bytes after round %d, %ld at the end; VmHWM %ld, %ld\n", kRounds,
                seconds, afterWarmUp.liveHeap, kWarmUpRounds, atEnd.liveHeap, afterWarmUp.peakResident,
                atEnd.peakResident);
    EXPECT_LE(atEnd.liveHeap - afterWarmUp.liveHeap, kAllowedLiveHeapGrowth)
        << "the heap in use grew from " << afterWarmUp.liveHeap << " bytes after round " << kWarmUpRounds << " to "
        << atEnd.liveHeap << " bytes after round " << kRounds;
#ifndef TARNWICK_TEST_UNDER_ASAN
    // AddressSanitizer holds freed memory back in quarantine (256 MiB by
    // default) so that a use after free is caught; the peak grows there until
    // that is full, by design. Its leak check at exit covers what this would.
    EXPECT_LE(atEnd.peakResident - afterWarmUp.peakResident, kAllowedPeakGrowth)
        << "VmHWM grew from " << afterWarmUp.peakResident << " bytes after round " << kWarmUpRounds << " to "
        << atEnd.peakResident << " bytes after round " << kRounds;
#endif
}

} // namespace
} // namespace tarnwick::test
