// SPDX-License-Identifier: MIT
#pragma once

#include "platform/MessageBox.h"

class QWidget;

namespace tarnwick {

// An application-modal QMessageBox, built by hand so that the text is plain
// text (file names are never markup), with one OK button and no icon.
class QtMessageBox final : public MessageBox {
public:
    explicit QtMessageBox(QWidget* parent);
    void Show(const std::string& message, const std::string& title) override;

private:
    QWidget* m_parent;
};

} // namespace tarnwick
