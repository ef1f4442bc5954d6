// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Preferences.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QVariant>
#include <cctype>

#include "platform/Files.h"

namespace platform {

namespace {

// The preferences are a few lines; a file far larger is not one of ours.
constexpr qint64 kMaxPreferencesBytes = 1024 * 1024;

// Keys "group/name" to their texts, sorted, as the file lists them.
using Values = QMap<QString, QString>;

// A value as the file holds it: a text in double quotes takes its escapes
// (\\, \", \n, \t, \r, \0, \xHH); outside quotes, ';' starts a comment.
// A text that stands for something other than a text ("@Variant(...)") is
// none of the program's, and "@@" stands for a text that starts with '@'.
QString UnescapedValue(QByteArrayView raw)
{
    QByteArray out;
    bool quoted = false;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const char c = raw[i];
        if (c == '"') {
            quoted = !quoted;
            continue;
        }
        if (!quoted && c == ';')
            break;
        if (c == '\\' && i + 1 < raw.size()) {
            const char e = raw[++i];
            switch (e) {
            case 'n': out += '\n'; break;
            case 't': out += '\t'; break;
            case 'r': out += '\r'; break;
            case '0': out += '\0'; break;
            case 'a': out += '\a'; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'v': out += '\v'; break;
            case 'x': {
                qsizetype end = i + 1;
                while (end < raw.size() && end < i + 5 && std::isxdigit(static_cast<unsigned char>(raw[end])))
                    ++end;
                const QString code = QString::fromLatin1(raw.sliced(i + 1, end - i - 1));
                out += QString(QChar(code.toUShort(nullptr, 16))).toUtf8();
                i = end - 1;
                break;
            }
            default: out += e; break;
            }
            continue;
        }
        out += c;
    }
    QString text = QString::fromUtf8(out);
    if (!quoted)
        text = text.trimmed();
    if (text.startsWith(QStringLiteral("@@")))
        text.remove(0, 1);
    return text;
}

// A key part as the file holds it: anything but letters, digits and a few
// signs is written %XX (a byte of UTF-8) or %UXXXX.
QString UnescapedKey(QByteArrayView raw)
{
    QString out;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        if (raw[i] == '%' && i + 5 < raw.size() && raw[i + 1] == 'U') {
            out += QChar(QString::fromLatin1(raw.sliced(i + 2, 4)).toUShort(nullptr, 16));
            i += 5;
        } else if (raw[i] == '%' && i + 2 < raw.size()) {
            out += QChar(QString::fromLatin1(raw.sliced(i + 1, 2)).toUShort(nullptr, 16));
            i += 2;
        } else {
            out += QLatin1Char(raw[i] == '\\' ? '/' : raw[i]);
        }
    }
    return out.trimmed();
}

QByteArray EscapedKey(const QString& key)
{
    QByteArray out;
    for (const QChar c : key) {
        const char16_t u = c.unicode();
        if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_' ||
            u == '-' || u == '.')
            out += char(u);
        else if (u == '/')
            out += '\\';
        else if (u < 0x100)
            out += '%' + QByteArray::number(u, 16).toUpper().rightJustified(2, '0');
        else
            out += "%U" + QByteArray::number(u, 16).toUpper().rightJustified(4, '0');
    }
    return out;
}

QByteArray EscapedValue(const QString& value)
{
    QByteArray out;
    if (value.startsWith(QLatin1Char('@')))
        out += '@';
    bool quotes = value.startsWith(QLatin1Char(' ')) || value.endsWith(QLatin1Char(' '));
    for (const char c : value.toUtf8()) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '"': out += "\\\""; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\0': out += "\\0"; break;
        default:
            if (c == ';' || c == ',' || c == '=')
                quotes = true;
            if (static_cast<unsigned char>(c) < 0x20)
                out += "\\x" + QByteArray::number(static_cast<unsigned char>(c), 16);
            else
                out += c;
        }
    }
    return quotes ? '"' + out + '"' : out;
}

// The file's values; false with the reason when a file is there but cannot
// be read (no regular file, too large, unreadable).  A missing file holds
// no values.  Lines that are not understood are passed over.
bool ReadValues(const QString& path, Values& values, QString* reason)
{
    values.clear();
    if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
        return true;
    QByteArray data;
    if (!ReadWholeFile(path, data, kMaxPreferencesBytes)) {
        if (reason)
            *reason = QStringLiteral("файл не читается");
        return false;
    }
    QString group;
    for (const QByteArray& text : data.split('\n')) {
        const QByteArray trimmed = text.trimmed();
        const QByteArrayView line(trimmed);
        if (line.isEmpty() || line.startsWith(';') || line.startsWith('#'))
            continue;
        if (line.startsWith('[')) {
            const qsizetype close = line.indexOf(']');
            group = close > 0 ? UnescapedKey(line.sliced(1, close - 1)) : QString();
            if (group == QStringLiteral("General"))
                group.clear();
            continue;
        }
        const qsizetype eq = line.indexOf('=');
        if (eq <= 0)
            continue;
        const QString name = UnescapedKey(line.first(eq));
        if (name.isEmpty())
            continue;
        values.insert(group.isEmpty() ? name : group + QLatin1Char('/') + name, UnescapedValue(line.sliced(eq + 1)));
    }
    return true;
}

// The file's text: one group of lines per key's first part, in key order.
QByteArray IniText(const Values& values)
{
    QByteArray out;
    QString current;
    bool first = true;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const qsizetype slash = it.key().indexOf(QLatin1Char('/'));
        const QString group = slash > 0 ? it.key().first(slash) : QStringLiteral("General");
        const QString name = slash > 0 ? it.key().sliced(slash + 1) : it.key();
        if (first || group != current) {
            if (!first)
                out += '\n';
            out += '[' + EscapedKey(group) + "]\n";
            current = group;
            first = false;
        }
        out += EscapedKey(name) + '=' + EscapedValue(it.value()) + '\n';
    }
    return out;
}

// Sets or (for an invalid value) removes one key and writes the file
// through the program's one safe writer: a failed write leaves the previous
// file whole.
bool Store(const QString& dataDir, const QString& key, const QVariant& value, QString* reason)
{
    const QString path = PreferencesPath(dataDir);
    Values values;
    if (!ReadValues(path, values, reason))
        return false;
    if (value.isValid())
        values.insert(key, value.toString());
    else
        values.remove(key);
    const Result<Written> written = WriteWholeFile(path, IniText(values));
    if (!written && reason)
        *reason = written.Error().Reason;
    return bool(written);
}

QVariant Load(const QString& dataDir, const QString& key)
{
    Values values;
    if (!ReadValues(PreferencesPath(dataDir), values, nullptr))
        return QVariant();
    const auto it = values.constFind(key);
    return it == values.cend() ? QVariant() : QVariant(*it);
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
