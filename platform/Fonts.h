// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The windows ask for "MS Sans Serif" and "Tahoma", faces a Linux desktop
// rarely has; each is mapped to an installed face with Cyrillic glyphs and
// the metrics the windows' sizes were chosen for.

namespace platform {

// Installs the substitutes: "MS Sans Serif", "Tahoma", "Tachoma" and "Arial"
// are drawn with Liberation Sans (metrics of Arial), then DejaVu Sans, and so
// is the application's default font.  Call it before the first widget.
void InstallFontSubstitutes();

}  // namespace platform
