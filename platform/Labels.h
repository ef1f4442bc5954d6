// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Labels that size themselves to their text.  A label of the program's
// windows is as wide and as high as its text in the font really shown, with
// its top-left corner where the window places it; only the labels a window
// marks as fixed-size keep the size the window gives them.

#include <initializer_list>

class QLabel;
class QWidget;

namespace platform {

// Sizes `label` to its text (its size hint), keeping its top-left corner.
void AutoSize(QLabel* label);

// Sizes every label inside `window` to its text, except those in `fixedSize`,
// those that wrap their words (a wrapping label keeps its width) and those
// still empty (a window that fills one later calls AutoSize).
// Colour swatches (StaticText) are no labels in this sense and keep theirs.
void AutoSizeLabels(QWidget* window, std::initializer_list<const QWidget*> fixedSize);

}  // namespace platform
