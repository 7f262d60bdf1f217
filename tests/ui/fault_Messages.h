// SPDX-License-Identifier: MIT
#pragma once

#include "tests/ui/WidgetTestSupport.h"
#include "ui/MainWindow.h"

#include <QAbstractButton>
#include <QListWidget>
#include <QMessageBox>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace tarnwick::test {

// A message box as the user met it: its title and text, whether it showed
// them as plain text, and how many lines the main window's list box held
// while it was open.
struct MetMessage {
    std::string title;
    std::string text;
    bool plainText = false;
    int viewLines = -1;

    bool operator==(const MetMessage&) const = default;
};

inline void PrintTo(const MetMessage& m, std::ostream* os)
{
    *os << "{\"" << m.title << "\", \"" << m.text << "\"" << (m.plainText ? "" : ", rich text")
        << ", view lines " << m.viewLines << "}";
}

// Plain text and one OK button, as every message of the program is shown.
inline MetMessage Message(std::string title, std::string text, int viewLines)
{
    return {std::move(title), std::move(text), true, viewLines};
}

// Runs a command of the window and returns the message boxes it showed, each
// closed with its OK button. A modal window that is not a message box fails
// the test.
template <typename Command>
std::vector<MetMessage> MessagesOf(fmTarnwick& window, Command command)
{
    std::vector<MetMessage> met;
    ModalWatcher watcher([&](QWidget& modal) {
        auto* box = qobject_cast<QMessageBox*>(&modal);
        ASSERT_NE(box, nullptr) << "not a message box: " << modal.metaObject()->className();
        met.push_back({box->windowTitle().toStdString(), box->text().toStdString(),
                       box->textFormat() == Qt::PlainText, window.lstDirCont->count()});
        EXPECT_EQ(box->buttons().size(), 1);
        QAbstractButton* ok = box->button(QMessageBox::Ok);
        ASSERT_NE(ok, nullptr) << "the box has no OK button";
        ok->click();
    });
    command();
    return met;
}

} // namespace tarnwick::test
