// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Printer.h"

#include <QStringList>

namespace tarnwick {

// The system's default printer, through Qt's print support and CUPS. Lines
// are kept until EndDocument, which lays them out in a fixed-pitch face on
// the printer's default page and margins, a new page whenever one is full,
// and hands the document to the print system as one job. It then waits a
// short while for the job's fate, so that a job the print system refuses or
// that fails at once is reported. Needs a QGuiApplication.
class QtPrinter final : public Printer {
public:
    void PrintLine(const std::string& text) override;
    PrintResult EndDocument() override;

private:
    QStringList m_lines;
};

} // namespace tarnwick
