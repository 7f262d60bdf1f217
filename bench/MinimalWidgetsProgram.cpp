// SPDX-License-Identifier: MIT
// The yardstick for Tarnwick's start-up: the classic smallest Qt Widgets
// program, one push button with a text, which like any program that shows
// text loads the desktop's fonts.
#include <QApplication>
#include <QPushButton>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QPushButton button(QStringLiteral("Hello world!"));
    button.resize(555, 346);
    button.show();
    return application.exec();
}
