// SPDX-License-Identifier: GPL-3.0-or-later
// A small program that tests start as a real second process, where two
// processes must meet or one must die in the middle of its work:
//
//   godnik_test_helper instance <folder>
//       takes the data folder <folder> and prints its role ("first",
//       "second" or "unlocked: <reason>"); the first copy then prints
//       "raised" for each request to come forward, until it is killed.
//   godnik_test_helper save <path> <text>
//       saves <text> as the file <path> and prints "saved", "saved,
//       unconfirmed: <reason>" or "failed: <reason>"; exits 0 or 1.
#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>

#include "platform/Files.h"
#include "platform/SingleInstance.h"

namespace {

void Say(const QString& line)
{
    std::fputs((line + QLatin1Char('\n')).toLocal8Bit().constData(), stdout);
    std::fflush(stdout);
}

int Instance(const QString& folder)
{
    platform::SingleInstance instance;
    QObject::connect(&instance, &platform::SingleInstance::RaiseRequested, &instance,
                     [] { Say(QStringLiteral("raised")); });
    QString unreached;
    const platform::Result<platform::SingleInstance::Role> result = instance.Start(folder, &unreached);
    if (!result) {
        Say(QStringLiteral("unlocked: ") + result.Text());
        return 0;
    }
    switch (result.Value()) {
    case platform::SingleInstance::Role::First:
        Say(QStringLiteral("first"));
        return QCoreApplication::exec();
    case platform::SingleInstance::Role::Second:
        Say(unreached.isEmpty() ? QStringLiteral("second") : QStringLiteral("second: ") + unreached);
        return 0;
    }
    return 2;
}

int Save(const QString& path, const QString& text)
{
    const platform::Result<platform::Written> written = platform::WriteWholeFile(path, text.toUtf8());
    if (!written) {
        Say(QStringLiteral("failed: ") + written.Error().Reason);
        return 1;
    }
    Say(written.Value().Unconfirmed ? QStringLiteral("saved, unconfirmed: ") + written.Value().Warning.Reason
                              : QStringLiteral("saved"));
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 3 && args[1] == QLatin1String("instance"))
        return Instance(args[2]);
    if (args.size() == 4 && args[1] == QLatin1String("save"))
        return Save(args[2], args[3]);
    Say(QStringLiteral("usage: instance <folder> | save <path> <text>"));
    return 2;
}
