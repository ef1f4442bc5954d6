#include "Fonts.h"

#include <QFont>
#include <QStringList>

namespace platform {

void InstallFontSubstitutes()
{
    const QStringList substitutes = {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")};
    // "Tachoma" is how the note printout spells its face.
    for (const char* face : {"MS Sans Serif", "Tahoma", "Tachoma", "Arial"})
        QFont::insertSubstitutions(QString::fromLatin1(face), substitutes);
}

}  // namespace platform
