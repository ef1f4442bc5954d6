// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ItemViews.h"

#include <QAbstractItemView>
#include <QEvent>
#include <algorithm>

namespace platform {

namespace {

// Swallows the viewport's activation events while the view's palette draws
// an active and an inactive window alike, and while no widget lies on the
// viewport (a cell's editor) that should still hear of the activation.
class ActivationFilter : public QObject {
public:
    explicit ActivationFilter(QAbstractItemView* view) : QObject(view), view_(view) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if ((type == QEvent::WindowActivate || type == QEvent::WindowDeactivate) &&
            view_->palette().isEqual(QPalette::Active, QPalette::Inactive) && !HasVisibleChild())
            return true;
        return QObject::eventFilter(watched, event);
    }

private:
    QAbstractItemView* view_;

    bool HasVisibleChild() const
    {
        const QList<QWidget*> children = view_->viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        return std::any_of(children.begin(), children.end(), [](const QWidget* w) { return w->isVisible(); });
    }
};

}  // namespace

void RepaintOnlyWhenActivationShows(QWidget* widget)
{
    QList<QAbstractItemView*> views = widget->findChildren<QAbstractItemView*>();
    if (auto* view = qobject_cast<QAbstractItemView*>(widget))
        views.append(view);
    for (QAbstractItemView* view : views)
        view->viewport()->installEventFilter(new ActivationFilter(view));
}

}  // namespace platform
