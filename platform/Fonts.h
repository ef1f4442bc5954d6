#pragma once
// The faces the program asks for come from another system; here each is
// mapped to an installed face with Cyrillic glyphs and close metrics.

namespace platform {

// Installs the substitutes: "MS Sans Serif", "Tahoma", "Tachoma" and "Arial"
// are drawn with Liberation Sans (metrics of Arial), then DejaVu Sans.
void InstallFontSubstitutes();

}  // namespace platform
