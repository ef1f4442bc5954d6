#include "Printer.h"

#include <QPainter>

#include "Application.h"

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

void Printer::BeginDoc()
{
    // A document an error broke off is dropped, not sent with this one.
    if (printing_)
        Abort();
    canvas_.SetDevice(&printer_);
    if (!canvas_.Painter())
        throw Error(QStringLiteral("Printer is not ready: the document cannot be started"));
    printing_ = true;
}

void Printer::NewPage()
{
    if (!printing_)
        throw Error(QStringLiteral("Printer is not printing"));
    if (!printer_.newPage())
        throw Error(QStringLiteral("Printer cannot start a new page"));
}

void Printer::EndDoc()
{
    if (!printing_)
        throw Error(QStringLiteral("Printer is not printing"));
    printing_ = false;
    canvas_.End();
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
