// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Labels.h"

#include <QLabel>
#include <algorithm>

#include "platform/StaticText.h"

namespace platform {

void AutoSize(QLabel* label)
{
    label->resize(label->sizeHint());
}

void AutoSizeLabels(QWidget* window, std::initializer_list<const QWidget*> fixedSize)
{
    for (QLabel* label : window->findChildren<QLabel*>()) {
        if (std::find(fixedSize.begin(), fixedSize.end(), label) != fixedSize.end())
            continue;
        // An empty label is filled later by its window, which sizes it then;
        // until that it keeps its place.
        if (label->wordWrap() || label->text().isEmpty() || qobject_cast<StaticText*>(label))
            continue;
        AutoSize(label);
    }
}

}  // namespace platform
