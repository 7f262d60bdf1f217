// SPDX-License-Identifier: MIT
// The yardstick for Tarnwick's start-up: the least a Qt Widgets program does
// to put one window on the screen.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QWidget window;
    window.resize(555, 346);
    window.show();
    return application.exec();
}
