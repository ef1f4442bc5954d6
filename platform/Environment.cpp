#include "Environment.h"

#include <QCoreApplication>
#include <QLocale>

namespace platform {

namespace {
QString g_programPath;
std::function<QDateTime()> g_now;
}  // namespace

QString ProgramFilePath()
{
    if (!g_programPath.isEmpty())
        return g_programPath;
    return QCoreApplication::applicationFilePath();
}

void SetProgramFilePath(const QString& path)
{
    g_programPath = path;
}

QDateTime Now()
{
    return g_now ? g_now() : QDateTime::currentDateTime();
}

void SetNowProvider(std::function<QDateTime()> provider)
{
    g_now = std::move(provider);
}

int WeekDayOf(const QDate& date)
{
    return date.dayOfWeek() % 7 + 1;  // Qt: 1 = Monday .. 7 = Sunday
}

QString ShortDateText(const QDate& date)
{
    return QLocale::system().toString(date, QLocale::ShortFormat);
}

QString LongTimeText(const QTime& time)
{
    // The long time format without the time zone that Qt's long format adds
    // (a zone name is not part of a clock's time).
    QString format = QLocale::system().timeFormat(QLocale::LongFormat);
    QString plain;
    bool quoted = false;
    for (const QChar c : format) {
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        if (!quoted && c == QLatin1Char('t'))
            continue;
        plain += c;
    }
    return QLocale::system().toString(time, plain.trimmed());
}

}  // namespace platform
