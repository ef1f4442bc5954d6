// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/EditToInt.h"

#include <QApplication>
#include <QColor>
#include <QLineEdit>

#include "platform/Dialogs.h"
#include "model/MainData.h"

namespace {
const QColor kPink(240, 127, 127);
const char* const kNotANumber = "НЕ МОГУ ПРЕОБРАЗОВАТЬ В ЦИФРУ";
}  // namespace

QString NotANumberText()
{
    return QString::fromUtf8(kNotANumber);
}

void MarkEditProblem(QLineEdit* edit, const QString& problem)
{
    // The edit's own tooltip is kept aside while a problem takes its place.
    const char* const ownTip = "godnikOwnToolTip";
    if (!edit->property(ownTip).isValid())
        edit->setProperty(ownTip, edit->toolTip());
    QPalette pal = edit->palette();
    if (problem.isEmpty()) {
        pal.setColor(QPalette::Base, QApplication::palette(edit).color(QPalette::Base));
        edit->setToolTip(edit->property(ownTip).toString());
    } else {
        pal.setColor(QPalette::Base, kPink);
        edit->setToolTip(problem);
    }
    edit->setPalette(pal);
}

bool EditToInt(QLineEdit* edit, int32_t& value)
{
    int32_t v = 0;
    if (StrToInt32(edit->text().toStdString(), v)) {
        value = v;
        MarkEditProblem(edit, QString());
        return true;
    }
    MarkEditProblem(edit, NotANumberText());
    platform::ShowPlainMessage(NotANumberText());
    return false;
}
