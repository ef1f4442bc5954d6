// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Item views repaint their whole viewport whenever their window becomes
// active or inactive, for a palette that draws the selection differently in
// an inactive window.  This program's palette draws both alike, so such a
// repaint shows nothing new; on a window's first opening it would paint
// every row a second time just after the first, when the window is
// activated.

class QWidget;

namespace platform {

// Each item view among `widget` and its children repaints on activation only
// when its palette's active and inactive colours differ (or a cell's editor
// is open on it).  Call it once the views exist (after setupUi).
void RepaintOnlyWhenActivationShows(QWidget* widget);

}  // namespace platform
