#pragma once

#include "exchange/Workbook.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace nopalia::test {

// A helper script of tests/exchange (the folder comes from the build, since
// tests run in the build folder).
inline QString exchangeScript(const char* name)
{
    return QStringLiteral(NOPALIA_EXCHANGE_FIXTURES "/") + QLatin1String(name);
}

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
    const QString script = exchangeScript("write_workbook.py");
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {script, kind, path});
    python.waitForStarted();
    python.write(QJsonDocument(all).toJson(QJsonDocument::Compact));
    python.closeWriteChannel();
    python.waitForFinished(60000);
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    return path;
}

inline exchange::Workbook openWorkbook(const QString& path)
{
    QString error;
    auto book = exchange::Workbook::open(path, &error);
    EXPECT_TRUE(book.has_value()) << error.toStdString();
    return book ? std::move(*book) : exchange::Workbook();
}

// The first sheet, every row of it.
inline exchange::Sheet readFirstSheet(const QString& path)
{
    QString error;
    const auto sheet = openWorkbook(path).load(0, exchange::WorkbookLimits::MaxRows, &error);
    EXPECT_TRUE(sheet.has_value()) << error.toStdString();
    return sheet ? *sheet : exchange::Sheet();
}

} // namespace nopalia::test

namespace nopalia::test {

// A real SMTP server (python3-aiosmtpd) on a free loopback port for one
// test, without TLS; what it receives lands in folder(). With `auth` it
// offers AUTH in clear and records every sign-in (signIns()).
class SmtpSink
{
public:
    explicit SmtpSink(bool auth = false)
    {
        const QString script = exchangeScript("smtp_sink.py");
        QStringList arguments = {script, m_dir.path()};
        if (auth)
            arguments << QStringLiteral("--auth");
        m_server.start(QStringLiteral("/usr/bin/python3"), arguments);
        m_server.waitForStarted();
        while (m_port == 0 && m_server.waitForReadyRead(20000))
            m_port = m_server.readLine().trimmed().toInt();
        EXPECT_NE(m_port, 0) << m_server.readAllStandardError().toStdString();
    }
    ~SmtpSink()
    {
        m_server.closeWriteChannel();
        if (!m_server.waitForFinished(10000))
            m_server.kill();
    }

    int port() const { return m_port; }
    QString folder() const { return m_dir.path(); }
    struct Received
    {
        QByteArray raw;
        QJsonObject envelope; // from, to, peer
        QJsonObject parsed;   // subject, to, from, content_type, body
    };
    // The messages received, in order.
    QList<Received> received() const
    {
        QList<Received> all;
        for (int n = 1;; ++n) {
            const QString base = m_dir.filePath(QString::number(n).rightJustified(5, u'0'));
            QFile eml(base + QStringLiteral(".eml"));
            QFile json(base + QStringLiteral(".json"));
            QFile parsed(base + QStringLiteral(".parsed.json"));
            if (!eml.open(QIODevice::ReadOnly) || !json.open(QIODevice::ReadOnly) ||
                !parsed.open(QIODevice::ReadOnly))
                break;
            all.append({eml.readAll(), QJsonDocument::fromJson(json.readAll()).object(),
                        QJsonDocument::fromJson(parsed.readAll()).object()});
        }
        return all;
    }

    // The sign-ins received: mechanism, login, password.
    QJsonArray signIns() const
    {
        QFile auth(m_dir.filePath(QStringLiteral("auth.json")));
        if (!auth.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(auth.readAll()).array();
    }

private:
    QTemporaryDir m_dir;
    QProcess m_server;
    int m_port = 0;
};

// A loopback port nobody listens on.
inline int closedPort()
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import socket; s=socket.socket(); s.bind(('127.0.0.1',0)); "
                                 "print(s.getsockname()[1])")});
    python.waitForFinished(20000);
    return python.readAllStandardOutput().trimmed().toInt();
}

} // namespace nopalia::test

namespace nopalia::test {

// A hostile .xlsx of hostile_workbook.py (see there for the kinds).
inline QString writeHostileWorkbook(const QTemporaryDir& dir, const QString& kind)
{
    const QString path = dir.filePath(kind + QStringLiteral(".xlsx"));
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {exchangeScript("hostile_workbook.py"), kind, path});
    python.waitForFinished(120000);
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    return path;
}

// What opening and reading every row of the first sheet of `path` gives:
// the refusal, empty when the whole sheet was read; `rows` counts them.
inline QString refusalReading(const QString& path, int* rows = nullptr)
{
    QString error;
    const auto book = exchange::Workbook::open(path, &error);
    if (!book)
        return error;
    int count = 0;
    const QString refusal = book->read(0, {}, [&](int, const QVariantList&) {
        ++count;
        return true;
    });
    if (rows)
        *rows = count;
    return refusal;
}

} // namespace nopalia::test
