// SPDX-License-Identifier: MIT
#pragma once

#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;

namespace tarnwick {

// The About box: name, version, icon, the licence notice and thanks. Shown
// modally and destroyed when it closes; it reads nothing of its owner.
class fmAbout final : public QDialog {
    Q_OBJECT

public:
    explicit fmAbout(QWidget* parent = nullptr);
    ~fmAbout() override;

    QLabel* Image1 = nullptr;
    QLabel* Label1 = nullptr;
    QFrame* Line1 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QPushButton* cmdOK = nullptr;
};

} // namespace tarnwick
