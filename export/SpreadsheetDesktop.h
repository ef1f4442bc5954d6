// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// SpreadsheetDesktop: the desktop's spreadsheet application, as the
// workbook export needs it: is there one, and open a file in it.

#include <QString>
#include <functional>

#include "platform/Result.h"

namespace spreadsheet {

// What the export asks of the desktop; tests put their own in place so that
// no real application is ever started.
struct Desktop {
    // Desktop entry of the application that opens .xlsx files; empty when
    // the desktop has none.
    std::function<QString()> FindApplication;
    // Opens a file in that application without waiting for it; done when
    // the application was started.
    std::function<platform::Result<>(const QString& file)> Open;
};

// The system's desktop: xdg-mime for the look-up, xdg-open (started
// detached, without a shell) for opening.  The look-up asks xdg-mime once
// per run and keeps the application it names; until one is named it asks
// again at each look-up.
Desktop SystemDesktop();
// Asks the system's desktop in the background two seconds after the event
// loop starts (the main window is shown by then), unless another desktop is
// in place by then, so that the first export finds the answer ready.  Needs
// the application object.
void LookUpApplicationAtIdle();
// Replaces the desktop; an empty function falls back to the system's one.
void SetDesktop(Desktop desktop);
// The desktop in use: the one set, completed by the system's.
Desktop CurrentDesktop();

}  // namespace spreadsheet
