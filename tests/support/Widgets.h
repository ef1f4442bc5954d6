// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The widgets of a window, found by their object names as the window's
// forms give them, so that tests and benchmarks drive a window through
// what it shows.  The includes are the widget types of those forms.

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QObject>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QString>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QtGlobal>

#include "platform/ComboBox.h"
#include "platform/Image.h"
#include "platform/NoteMemo.h"
#include "platform/StaticText.h"
#include "platform/StringGrid.h"

// The child of `root` named `name` of type T; a check that names a widget
// the window does not have stops the program there.
template <class T>
T* Child(const QObject& root, const char* name)
{
    T* widget = root.findChild<T*>(QString::fromLatin1(name));
    if (!widget)
        qFatal("no widget %s of that type", name);
    return widget;
}
