// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The printer: a QPrinter at high resolution with the program's canvas on
// it.  Coordinates are device units of the printable area.  A document that
// cannot be started comes back as a failed Result with the text to show.

#include <QPrinter>

#include "platform/Canvas.h"
#include "platform/Result.h"

namespace platform {

class Printer {
public:
    Printer();
    Printer(const Printer&) = delete;
    Printer& operator=(const Printer&) = delete;

    QPrinter& QtPrinter() { return printer_; }
    platform::Canvas& Canvas() { return canvas_; }

    // Size of the printable area in device units.
    int PageWidth() const;
    int PageHeight() const;

    Result<> BeginDoc();
    Result<> NewPage();
    Result<> EndDoc();
    // Drops the document being printed, if any.
    void Abort();
    bool Printing() const { return printing_; }

private:
    QPrinter printer_;
    platform::Canvas canvas_;
    bool printing_ = false;
};

// The program's printer, one for the whole run.
Printer& DefaultPrinter();

}  // namespace platform
