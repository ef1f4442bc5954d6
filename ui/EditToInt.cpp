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

bool EditToInt(QLineEdit* edit, int32_t& value)
{
    int32_t v = 0;
    QPalette pal = edit->palette();
    if (StrToInt32(edit->text().toStdString(), v)) {
        value = v;
        pal.setColor(QPalette::Base, QApplication::palette(edit).color(QPalette::Base));
        edit->setPalette(pal);
        return true;
    }
    pal.setColor(QPalette::Base, kPink);
    edit->setPalette(pal);
    platform::ShowPlainMessage(QString::fromUtf8(kNotANumber));
    return false;
}
