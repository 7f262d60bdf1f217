// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Printer.h"

#include <memory>

namespace tarnwick {

// The default printer from the printing module, loaded on first use from its
// place beside the program (TARNWICK_PRINT_MODULE_DIR, relative to the
// executable's directory). When the module cannot be loaded, the document
// fails with the reason instead of being reported as printed.
class LoadedPrinter final : public Printer {
public:
    LoadedPrinter();
    ~LoadedPrinter() override;

    void PrintLine(const std::string& text) override;
    PrintResult EndDocument() override;

private:
    std::unique_ptr<Printer> m_printer;
    std::string m_loadFailure;
};

} // namespace tarnwick
