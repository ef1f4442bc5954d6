// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Fonts.h"

#include <QFont>
#include <QGuiApplication>
#include <QStringList>

namespace platform {

void InstallFontSubstitutes()
{
    const QStringList substitutes = {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")};
    // "Tachoma" is how the note printout spells its face.
    for (const char* face : {"MS Sans Serif", "Tahoma", "Tachoma", "Arial"})
        QFont::insertSubstitutions(QString::fromLatin1(face), substitutes);
    // Qt's own texts (menus, dialogs) in the same face: one family fewer to
    // load and to build a fallback list for at start-up.
    QFont font = QGuiApplication::font();
    font.setFamilies(substitutes);
    QGuiApplication::setFont(font);
}

}  // namespace platform
