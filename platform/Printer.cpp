// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Printer.h"

#include <QPainter>


namespace platform {

Printer::Printer() : printer_(QPrinter::HighResolution)
{
    // Measuring works before the document begins.
    canvas_.SetDevice(&printer_);
}

int Printer::PageWidth() const
{
    return printer_.width();
}

int Printer::PageHeight() const
{
    return printer_.height();
}

Result<> Printer::BeginDoc()
{
    // A document left unfinished is dropped, not sent with this one.
    if (printing_)
        Abort();
    canvas_.SetDevice(&printer_);
    if (!canvas_.Painter())
        return Failure::WithMessage(QStringLiteral("Printer is not ready: the document cannot be started"));
    printing_ = true;
    return {};
}

Result<> Printer::NewPage()
{
    if (!printing_)
        return Failure::WithMessage(QStringLiteral("Printer is not printing"));
    if (!printer_.newPage())
        return Failure::WithMessage(QStringLiteral("Printer cannot start a new page"));
    return {};
}

Result<> Printer::EndDoc()
{
    if (!printing_)
        return Failure::WithMessage(QStringLiteral("Printer is not printing"));
    printing_ = false;
    canvas_.End();
    return {};
}

void Printer::Abort()
{
    if (!printing_)
        return;
    printing_ = false;
    printer_.abort();
    canvas_.End();
}

Printer& DefaultPrinter()
{
    static Printer printer;
    return printer;
}

}  // namespace platform
