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
    return QLocale::system().toString(time, QLocale::LongFormat);
}

}  // namespace platform
