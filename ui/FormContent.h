// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// When a window, or a page of the main window's tabs, makes its widgets: at
// once, or just before it is first shown.  The program starts its hidden
// windows and pages with their widgets left for their first showing, so that
// start-up pays only for what the first frame shows; one made at once (the
// default) has its widgets ready to use.
//
// TFormWithContent is the one mechanism: a class derives from it, makes its
// widgets in BuildContent, and calls MakeContent in its constructor when
// asked for FormContent::Now (or its owner calls EnsureContent); the first
// showing makes them otherwise.

#include <QWidget>

enum class FormContent { Now, OnFirstShow };

class TFormWithContent : public QWidget {
public:
    using QWidget::QWidget;

    // Makes the widgets first when the window is shown before it has them.
    void setVisible(bool visible) override
    {
        if (visible && !hasContent_)
            MakeContent();
        QWidget::setVisible(visible);
    }

    // False until the widgets are made.
    bool HasContent() const { return hasContent_; }

    // Makes the widgets now, unless they are made: for an owner that wants
    // them at once, and for a command that needs a control before the first
    // showing.
    void EnsureContent()
    {
        if (!hasContent_)
            MakeContent();
    }

protected:
    void MakeContent()
    {
        hasContent_ = true;
        BuildContent();
    }
    virtual void BuildContent() = 0;

private:
    bool hasContent_ = false;
};
