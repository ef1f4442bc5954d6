// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ItemViews.h"

#include <QAbstractItemView>
#include <QEvent>

namespace platform {

namespace {

// Swallows the viewport's activation events while the view's palette draws
// an active and an inactive window alike.
class ActivationFilter : public QObject {
public:
    explicit ActivationFilter(QAbstractItemView* view) : QObject(view), view_(view) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if ((type == QEvent::WindowActivate || type == QEvent::WindowDeactivate) &&
            view_->palette().isEqual(QPalette::Active, QPalette::Inactive))
            return true;
        return QObject::eventFilter(watched, event);
    }

private:
    QAbstractItemView* view_;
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
