// SPDX-License-Identifier: MIT
// The Copy command through QtClipboard on a real X server, the clipboard
// read back by another program (xclip) as any other application would.
#include "commands/CopyCommand.h"
#include "commands/InstructionsCommand.h"
#include "platform/QtClipboard.h"
#include "tests/commands/CommandFakes.h"

#include <QClipboard>
#include <QEventLoop>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QTimer>

#include <gtest/gtest.h>

namespace tarnwick::test {
namespace {

// Places an image or text on the clipboard, runs the Copy command over it and checks what a
// separate xclip process then finds. RunXclip does the reading inside a nested event loop, and
// ClipboardText and ClipboardTargets build on it to fetch the content and the formats on offer.
// The ClipboardBeforeCopy fixture sets up the earlier content and proves that it is there before
// the test body copies. A last test compares a directory listing byte for byte.
struct XclipRun {
    // True only when xclip started and ended by itself; a crash, a failed start or a timeout
    // leaves it false.
    bool finished = false;
    int exitCode = -1;
    std::string output;
    std::string errors;
};

// Runs xclip while this program's event loop goes on serving the clipboard it
// owns: a blocking wait would leave xclip waiting on us.
XclipRun RunXclip(const QStringList& arguments)
{
    QProcess process;
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    // A program that cannot be started reports an error but never finishes, so finished alone
    // would leave the loop running until the time limit.
    QObject::connect(&process, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    process.start(QStringLiteral("xclip"), arguments);
    // A start that fails at once may send its signal before the loop runs, and quitting a loop
    // that is not running has no effect.
    if (process.state() != QProcess::NotRunning)
        loop.exec();
    XclipRun run;
    // Worked out before the kill below, so a run that hit the ten-second limit does not count as
    // finished.
    run.finished = process.state() == QProcess::NotRunning && process.exitStatus() == QProcess::NormalExit &&
                   process.error() != QProcess::FailedToStart;
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished(2000);
    }
    run.exitCode = process.exitCode();
    run.output = process.readAllStandardOutput().toStdString();
    run.errors = process.readAllStandardError().toStdString();
    return run;
}

// Unlike a plain sleep, this lets the program go on answering clipboard requests during the wait.
void SpinEventLoop(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

std::string ClipboardText()
{
    const XclipRun run = RunXclip({"-o", "-selection", "clipboard"});
    EXPECT_TRUE(run.finished) << "xclip did not finish: " << run.errors;
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    return run.output;
}

// Asks for the list of formats the clipboard's owner offers. The outcome of the run is not
// checked, so this can be polled while the clipboard has no owner yet.
std::string ClipboardTargets()
{
    return RunXclip({"-o", "-selection", "clipboard", "-t", "TARGETS"}).output;
}

// The last line gets a break too: "a" and "b" give "a\r\nb\r\n", and no lines give an empty text.
std::string LinesWithBreaks(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    return text;
}

// Something other than the view's text on the clipboard before a Copy.
enum class Before { ImageFromAnotherProgram, ImageFromThisProgram, TextFromThisProgram };

// The names end up in the test names, so they may hold only letters, digits and underscores.
const char* NameOf(Before before)
{
    switch (before) {
    case Before::ImageFromAnotherProgram: return "ImageFromAnotherProgram";
    case Before::ImageFromThisProgram: return "ImageFromThisProgram";
    case Before::TextFromThisProgram: return "TextFromThisProgram";
    }
    return "Unknown";
}

void PrintTo(Before before, std::ostream* out)
{
    *out << NameOf(before);
}

class ClipboardBeforeCopy : public ::testing::TestWithParam<Before> {
protected:
    void SetUp() override
    {
        switch (GetParam()) {
        case Before::ImageFromAnotherProgram: {
            const std::string picture = m_directory.PathOf("picture.png");
            QImage image(8, 8, QImage::Format_RGB32);
            image.fill(Qt::red);
            ASSERT_TRUE(image.save(QString::fromStdString(picture)));
            // -quiet keeps xclip in the foreground, owning the clipboard until it loses it.
            m_owner.start(QStringLiteral("xclip"), {"-quiet", "-selection", "clipboard", "-t", "image/png", "-i",
                                                    QString::fromStdString(picture)});
            ASSERT_TRUE(m_owner.waitForStarted(5000)) << "cannot run xclip (package xclip)";
            // A started xclip has not necessarily taken the clipboard yet, so its formats are
            // polled up to 100 times with 50 ms between tries.
            for (int attempt = 0; attempt < 100 && ClipboardTargets().find("image/png") == std::string::npos;
                 ++attempt)
                SpinEventLoop(50);
            break;
        }
        case Before::ImageFromThisProgram: {
            QImage image(8, 8, QImage::Format_RGB32);
            image.fill(Qt::blue);
            QGuiApplication::clipboard()->setImage(image, QClipboard::Clipboard);
            break;
        }
        case Before::TextFromThisProgram:
            QGuiApplication::clipboard()->setText(QStringLiteral("old text"), QClipboard::Clipboard);
            break;
        }
        // Without this check, a clipboard that never received the earlier content would let the
        // tests pass with nothing to replace.
        const std::string targets = ClipboardTargets();
        if (GetParam() == Before::TextFromThisProgram)
            ASSERT_NE(targets.find("UTF8_STRING"), std::string::npos) << targets;
        else
            ASSERT_NE(targets.find("image/png"), std::string::npos) << "no image to replace:\n" << targets;
    }

    void TearDown() override
    {
        // A successful copy makes xclip leave by itself. The kill covers a test that failed
        // earlier, since TearDown runs even after a failed SetUp.
        if (m_owner.state() != QProcess::NotRunning) {
            m_owner.kill();
            m_owner.waitForFinished(2000);
        }
    }

    TemporaryDirectory m_directory;
    QProcess m_owner;
    QtClipboard m_clipboard;
};

TEST_P(ClipboardBeforeCopy, CopyLeavesOnlyTheViewsText)
{
    MemoryListingView view;
    RunInstructionsCommand(view);

    RunCopyCommand(view, m_clipboard);

    const std::string targets = ClipboardTargets();
    EXPECT_EQ(targets.find("image/"), std::string::npos) << targets;
    const std::string text = ClipboardText();
    EXPECT_EQ(text, LinesWithBreaks(kInstructionsPage));
    // Pins the page's size with two bytes for each line break, so a change to kInstructionsPage
    // must be matched here.
    EXPECT_EQ(text.size(), 380u);
    if (GetParam() == Before::ImageFromAnotherProgram) {
        // The other program has lost the clipboard, and with it its reason to run.
        QEventLoop loop;
        QObject::connect(&m_owner, &QProcess::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(5000, &loop, &QEventLoop::quit);
        // xclip may already have ended while the clipboard was being read. Its signal would then
        // not come again, and the loop would wait the full five seconds.
        if (m_owner.state() != QProcess::NotRunning)
            loop.exec();
        EXPECT_EQ(m_owner.state(), QProcess::NotRunning) << "xclip still owns a clipboard";
    }
}

TEST_P(ClipboardBeforeCopy, CopyOfEmptyViewLeavesTheClipboardEmpty)
{
    MemoryListingView view;

    RunCopyCommand(view, m_clipboard);

    const std::string targets = ClipboardTargets();
    EXPECT_EQ(targets.find("image/"), std::string::npos) << targets;
    EXPECT_EQ(targets.find("UTF8_STRING"), std::string::npos) << targets;
    // Calls RunXclip directly because ClipboardText treats a failing xclip as an error, while here
    // the failure is the proof that no text is left.
    const XclipRun read = RunXclip({"-o", "-selection", "clipboard"});
    EXPECT_TRUE(read.finished) << read.errors;
    EXPECT_NE(read.exitCode, 0) << "the clipboard still holds text: \"" << read.output << "\"";
    EXPECT_EQ(read.output, "");
}

INSTANTIATE_TEST_SUITE_P(Contents, ClipboardBeforeCopy,
                         ::testing::Values(Before::ImageFromAnotherProgram, Before::ImageFromThisProgram,
                                           Before::TextFromThisProgram),
                         [](const ::testing::TestParamInfo<Before>& info) { return NameOf(info.param); });

TEST(Clipboard, ListingIsReadByAnotherProgramByteForByte)
{
    TemporaryDirectory directory;
    // The accented letters are given as UTF-8 bytes, and the next name starts with spaces, so a
    // change of encoding or trimming on the way would show.
    directory.WriteFile("caf\xc3\xa9 cr\xc3\xa8me.txt", "abc");
    directory.WriteFile("  two leading spaces.txt");
    directory.MakeDirectory("subdirectory");
    FillDirectory(directory, 3);
    ListingWindow window;
    ASSERT_EQ(window.BrowseAndList(directory.SelectedPath(), {1, 1, 1, 1}), ListOutcome::Listed);
    const std::string expected = LinesWithBreaks(window.view.Lines());
    // The expected text comes from the view itself, so this makes sure the accented name reached
    // the view intact before the clipboard is compared with it.
    ASSERT_NE(expected.find("caf\xc3\xa9 cr\xc3\xa8me.txt"), std::string::npos);

    QtClipboard clipboard;
    RunCopyCommand(window.view, clipboard);
    EXPECT_EQ(ClipboardText(), expected);

    // A second Copy replaces the text rather than adding to it.
    RunCopyCommand(window.view, clipboard);
    EXPECT_EQ(ClipboardText(), expected);
}

} // namespace
} // namespace tarnwick::test
