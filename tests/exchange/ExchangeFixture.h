#pragma once

#include "exchange/Workbook.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace nopalia::test {

// A sheet as tests write it: rows of cells, a cell being a number, a text or
// an empty QJsonValue.
using SheetRows = QList<QJsonArray>;

// Writes a workbook with python3-xlwt (.xls) or python3-openpyxl (.xlsx),
// so the reader meets files made by other programs. Returns its path.
inline QString writeWorkbook(const QTemporaryDir& dir, const QString& kind,
                             const QList<QPair<QString, SheetRows>>& sheets,
                             const QString& baseName = QStringLiteral("catalogo"))
{
    QJsonArray all;
    for (const auto& [name, rows] : sheets) {
        QJsonArray grid;
        for (const QJsonArray& row : rows)
            grid.append(row);
        all.append(QJsonArray{name, grid});
    }
    const QString path = dir.filePath(baseName + u'.' + kind);
    const QString script =
        QFileInfo(QStringLiteral(__FILE__)).absolutePath() + QStringLiteral("/write_workbook.py");
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {script, kind, path});
    python.waitForStarted();
    python.write(QJsonDocument(all).toJson(QJsonDocument::Compact));
    python.closeWriteChannel();
    python.waitForFinished(60000);
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    return path;
}

inline exchange::Sheet readFirstSheet(const QString& path)
{
    QString error;
    const auto book = exchange::Workbook::open(path, &error);
    EXPECT_TRUE(book.has_value()) << error.toStdString();
    return book ? book->sheets().first() : exchange::Sheet();
}

} // namespace nopalia::test
