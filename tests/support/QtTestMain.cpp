// SPDX-License-Identifier: MIT
// The main() of the widget test programs: one QApplication for the whole run,
// made after gtest has read its flags. Built twice: for Qt's offscreen
// platform, and with TARNWICK_QT_TEST_ON_XVFB for a private Xvfb server.
#include "tests/support/XvfbServer.h"

#include <QApplication>
#include <QByteArray>

#include <gtest/gtest.h>

#include <memory>

namespace {

class QApplicationEnvironment final : public ::testing::Environment {
public:
    QApplicationEnvironment(int& argc, char** argv) : m_argc(argc), m_argv(argv) {}

    void SetUp() override
    {
        // Without its X server QApplication would abort the whole program;
        // the server's own failure is already reported.
        if (::testing::Test::HasFatalFailure())
            return;
        m_application = std::make_unique<QApplication>(m_argc, m_argv);
    }

    void TearDown() override { m_application.reset(); }

private:
    int& m_argc;
    char** m_argv;
    std::unique_ptr<QApplication> m_application;
};

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
#ifdef TARNWICK_QT_TEST_ON_XVFB
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("xcb"));
    ::testing::AddGlobalTestEnvironment(new tarnwick::test::XvfbEnvironment);
#else
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
#endif
    ::testing::AddGlobalTestEnvironment(new QApplicationEnvironment(argc, argv));
    return RUN_ALL_TESTS();
}
