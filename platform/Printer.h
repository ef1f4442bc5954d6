#pragma once
// The printer: a QPrinter at high resolution with the program's canvas on
// it.  Coordinates are device units of the printable area.  A document that
// cannot be started raises platform::Error, which the default error handler
// shows.

#include <QPrinter>

#include "Canvas.h"

namespace platform {

class TPrinter {
public:
    TPrinter();
    TPrinter(const TPrinter&) = delete;
    TPrinter& operator=(const TPrinter&) = delete;

    QPrinter& QtPrinter() { return printer_; }
    TCanvas& Canvas() { return canvas_; }

    // Size of the printable area in device units.
    int PageWidth() const;
    int PageHeight() const;

    void BeginDoc();
    void NewPage();
    void EndDoc();
    // Drops the document being printed, if any.
    void Abort();
    bool Printing() const { return printing_; }

private:
    QPrinter printer_;
    TCanvas canvas_;
    bool printing_ = false;
};

// The program's printer, one for the whole run.
TPrinter& Printer();

}  // namespace platform
