// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// EditToInt: an edit's text as a 32-bit integer, for the year edit and the
// four semester edits.  A text that is no number paints the edit pink and
// shows "НЕ МОГУ ПРЕОБРАЗОВАТЬ В ЦИФРУ"; a good one restores the colour.

#include <cstdint>

class QLineEdit;

#include <QString>

// True, and the number in `value`, when the text converts; `value` is left
// alone otherwise.
bool EditToInt(QLineEdit* edit, int32_t& value);

// Marks `edit` pink with `problem` as its tooltip, or, with an empty
// `problem`, gives it back its own colour and tooltip.  No message box.
void MarkEditProblem(QLineEdit* edit, const QString& problem);

// The text every edit shows for a text that is no number.
QString NotANumberText();
