#pragma once
// Small helpers shared by the database layer tests.

#include "platform/db/connection.h"
#include "platform/db/recordset.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <vector>

namespace dbtest {

inline std::vector<int> natives(const platform::db::Connection& cn)
{
    std::vector<int> out;
    for (int i = 0; i < cn.errors().Count(); ++i)
        out.push_back(cn.errors().Item(i).NativeError);
    return out;
}

// Runs a text that must succeed.
inline void run(platform::db::Connection& cn, const QString& text)
{
    const auto r = cn.Execute(text);
    ASSERT_TRUE(r.ok) << text.toStdString() << " -> "
                      << (cn.errors().Count() ? cn.errors().Item(0).Description.toStdString() : std::string());
}

// First field of the first row as text ("<null>" for Null, "<none>" without rows).
inline QString scalar(platform::db::Connection& cn, const QString& text)
{
    const auto r = cn.Execute(text);
    if (!r.ok)
        return QStringLiteral("<error %1: %2>").arg(cn.errors().Item(0).NativeError).arg(cn.errors().Item(0).Description);
    if (!r.recordset || r.recordset->Eof())
        return QStringLiteral("<none>");
    const auto v = r.recordset->Fields(0).Value();
    return v.isNull() ? QStringLiteral("<null>") : v.toString();
}

inline long count(platform::db::Connection& cn, const QString& table, const QString& where = {})
{
    return scalar(cn, QStringLiteral("SELECT COUNT(*) FROM ") + table + (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where))
        .toLong();
}

// Opens `cn` on a database of its own, `name`.sqlite in `folder`: the tables a case needs
// and nothing of the shop's schema. The provider opens only a file that is there, so the
// file is made first with the engine itself.
inline void openScratch(platform::db::Connection& cn, const QString& folder, const QString& name)
{
    sqlite3* h = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(QDir(folder).filePath(name + QStringLiteral(".sqlite"))).constData(), &h),
              SQLITE_OK);
    sqlite3_exec(h, "PRAGMA user_version = 1", nullptr, nullptr, nullptr);
    sqlite3_close(h);
    cn.Open(QStringLiteral("PROVIDER=SQLOLEDB;Server=sqlite:%1;Database =%2;UId=sa;Pwd=x;").arg(folder, name));
}

} // namespace dbtest
