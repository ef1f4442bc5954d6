// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Preferences.h"

#include <QDir>
#include <QSettings>

namespace platform {

namespace {

// QSettings writes through a temporary file renamed over the old one, so a
// failed write leaves the previous file whole; status() says whether it went.
// An invalid value removes the key.
bool Store(const QString& dataDir, const QString& key, const QVariant& value, QString* reason)
{
    QSettings file(PreferencesPath(dataDir), QSettings::IniFormat);
    if (value.isValid())
        file.setValue(key, value);
    else
        file.remove(key);
    file.sync();
    if (file.status() == QSettings::NoError)
        return true;
    if (reason)
        *reason = file.status() == QSettings::AccessError ? QStringLiteral("нет доступа к файлу")
                                                           : QStringLiteral("файл повреждён");
    return false;
}

QVariant Load(const QString& dataDir, const QString& key)
{
    const QSettings file(PreferencesPath(dataDir), QSettings::IniFormat);
    return file.status() == QSettings::NoError ? file.value(key) : QVariant();
}

}  // namespace

QString PreferencesPath(const QString& dataDir)
{
    return QDir(dataDir).filePath(QString::fromLatin1(PreferencesFileName));
}

bool ReadBoolPreference(const QString& dataDir, const char* key, bool fallback)
{
    const QVariant v = Load(dataDir, QString::fromLatin1(key));
    if (!v.isValid())
        return fallback;
    const QString text = v.toString().trimmed().toLower();
    if (text == QLatin1String("true") || text == QLatin1String("1"))
        return true;
    if (text == QLatin1String("false") || text == QLatin1String("0"))
        return false;
    return fallback;
}

bool HolidayMarkingOn(const QString& dataDir)
{
    return ReadBoolPreference(dataDir, prefs::HolidayMarking, true);
}

QColor ReadColourPreference(const QString& dataDir, const QString& key, const QColor& fallback)
{
    const QColor c = QColor::fromString(Load(dataDir, key).toString());
    return c.isValid() ? c : fallback;
}

QString ReadTextPreference(const QString& dataDir, const char* key, const QString& fallback)
{
    const QVariant v = Load(dataDir, QString::fromLatin1(key));
    return v.isValid() ? v.toString() : fallback;
}

bool WriteBoolPreference(const QString& dataDir, const char* key, bool value, QString* reason)
{
    return Store(dataDir, QString::fromLatin1(key), value, reason);
}

bool WriteColourPreference(const QString& dataDir, const QString& key, const QColor& value, QString* reason)
{
    return Store(dataDir, key, value.name(QColor::HexRgb), reason);
}

bool WriteTextPreference(const QString& dataDir, const char* key, const QString& value, QString* reason)
{
    return Store(dataDir, QString::fromLatin1(key), value, reason);
}

bool RemovePreference(const QString& dataDir, const QString& key, QString* reason)
{
    return Store(dataDir, key, QVariant(), reason);
}

}  // namespace platform
