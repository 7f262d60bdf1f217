// SPDX-License-Identifier: MIT
#include "platform/LoadedPrinter.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

namespace tarnwick {
namespace {

using CreatePrinter = Printer* (*)();

} // namespace

LoadedPrinter::LoadedPrinter()
{
    // The module stays loaded for the rest of the run: unloading code that
    // Qt's print support may have registered with the application is unsafe.
    static QLibrary module;
    if (!module.isLoaded()) {
        const QString directory =
            QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral(TARNWICK_PRINT_MODULE_DIR));
        module.setFileName(QDir(directory).filePath(QStringLiteral("libtarnwick-print")));
        module.load();
    }
    const auto create = reinterpret_cast<CreatePrinter>(module.resolve("tarnwick_create_printer"));
    if (create)
        m_printer.reset(create());
    else
        m_loadFailure = "The printing support could not be loaded: " + module.errorString().toStdString() + ".";
}

LoadedPrinter::~LoadedPrinter() = default;

void LoadedPrinter::PrintLine(const std::string& text)
{
    if (m_printer)
        m_printer->PrintLine(text);
}

PrintResult LoadedPrinter::EndDocument()
{
    if (!m_printer)
        return {false, m_loadFailure};
    return m_printer->EndDocument();
}

} // namespace tarnwick
