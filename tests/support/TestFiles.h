// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Small helpers the file and page tests share: a file's bytes written and
// read back as the tests see them, and a semester record from its values.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <cstdint>
#include <gtest/gtest.h>

#include "model/MainData.h"

namespace testfiles {

inline QByteArray Native(const QString& path) { return QFile::encodeName(path); }

inline void WriteBytes(const QString& path, const QByteArray& data)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(f.write(data), data.size());
}

inline QByteArray ReadBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// A semester record as the settings tab makes it: 17 to 19 weeks, first
// study week 1 or 2.
inline TSemester Sem(int32_t day, int32_t month, int32_t weeks, int32_t firstWeek = 1)
{
    TSemester s{};
    s.StartDay = day;
    s.StartMonth = month;
    s.Weeks = weeks;
    s.FirstWeek = firstWeek;
    s.WeeksIndex = weeks - 17;
    s.FirstWeekIndex = firstWeek - 1;
    return s;
}

}  // namespace testfiles
