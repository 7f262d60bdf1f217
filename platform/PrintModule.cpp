// SPDX-License-Identifier: MIT
// The printing module: print support and CUPS, with the libraries they pull
// in, load only when the user first prints, not at every start of the program.
#include "platform/QtPrinter.h"

extern "C" Q_DECL_EXPORT tarnwick::Printer* tarnwick_create_printer()
{
    return new tarnwick::QtPrinter;
}
