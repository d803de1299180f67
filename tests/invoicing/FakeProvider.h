#pragma once

#include "invoicing/StampingClient.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace nopalia::test {

// The stamping provider's stand-in (fake_provider.py) on loopback over
// HTTPS, with a certificate made for this run only. How it answers depends
// on the account name sent (see the script). Its bar code is a real JPEG
// (`picture()`) unless one is given.
class FakeProvider
{
public:
    // Passed to the server with --namespace and copied into every StampingService from service(),
    // so both ends use the same target namespace.
    static constexpr const char* Namespace = "https://prueba.example/ConexionRemotaCFDI";

    explicit FakeProvider(const QString& qrJpeg = {}, int firstFolio = 101)
    {
        const QString cert = m_dir.filePath("cert.pem");
        const QString key = m_dir.filePath("key.pem");
        QProcess openssl;
        // -nodes leaves the key unencrypted so the server can load it without a passphrase, and
        // the IP subjectAltName lets a hostname-checking client accept 127.0.0.1.
        openssl.start("openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key,
                                  "-out", cert, "-days", "1", "-subj", "/CN=127.0.0.1", "-addext",
                                  "subjectAltName=IP:127.0.0.1"});
        // On failure m_cert stays empty and no server is started, so m_port stays 0 and service()
        // points at port 0.
        if (!openssl.waitForFinished(60000) || openssl.exitCode() != 0) {
            ADD_FAILURE() << "openssl: " << openssl.readAllStandardError().toStdString();
            return;
        }
        m_cert = cert;
        QStringList args{NOPALIA_FAKE_PROVIDER,
                         "--cert",
                         cert,
                         "--key",
                         key,
                         "--namespace",
                         Namespace,
                         "--log",
                         log(),
                         "--folio",
                         QString::number(firstFolio)};
        QString qr = qrJpeg;
        // With no picture given, a 24×24 white JPEG with a black diagonal from (4,4) to (19,19) is
        // written, so picture() still returns real JPEG bytes when a JPEG writer exists.
        if (qr.isEmpty()) {
            qr = m_dir.filePath("qr.jpg");
            QImage image(24, 24, QImage::Format_RGB32);
            image.fill(Qt::white);
            for (int i = 4; i < 20; ++i)
                image.setPixel(i, i, qRgb(0, 0, 0));
            if (!image.save(qr, "JPG"))
                ADD_FAILURE() << "no JPEG writer";
        }
        m_picture = qr;
        args << "--qr" << qr << "--issued" << m_dir.filePath("issued.jsonl");
        m_server.start("python3", args);
        // Waits up to 20 s for the first output; that first line is read as the port, and text
        // that is not a number makes toInt() give 0.
        if (!m_server.waitForReadyRead(20000)) {
            ADD_FAILURE() << "the fake provider did not start: "
                          << m_server.readAllStandardError().toStdString();
            return;
        }
        m_port = m_server.readLine().trimmed().toInt();
    }
    ~FakeProvider()
    {
        // The process is killed while its folder still exists; m_dir is declared first, so it is
        // destroyed last.
        m_server.kill();
        m_server.waitForFinished(5000);
    }

    // The endpoint is built from the port read at start-up, and caBundle is this run's self-signed
    // certificate, so verification is done against it; the connect timeout is fixed at 5000 ms.
    invoicing::StampingService service(long totalTimeoutMs = 20000) const
    {
        invoicing::StampingService s;
        s.endpoint = QStringLiteral("https://127.0.0.1:%1/ConexionRemotaCFDI/ConexionRemota.asmx")
                         .arg(m_port);
        s.targetNamespace = Namespace;
        s.host = "127.0.0.1";
        s.caBundle = m_cert;
        s.connectTimeoutMs = 5000;
        s.totalTimeoutMs = totalTimeoutMs;
        return s;
    }

    QString log() const { return m_dir.filePath("requests.jsonl"); }
    // The bytes of the bar-code picture it answers.
    QByteArray picture() const
    {
        QFile f(m_picture);
        // An unreadable or missing file gives an empty array.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // How many invoices it has stamped so far.
    int stamps() const
    {
        QFile f(m_dir.filePath("issued.jsonl"));
        if (!f.open(QIODevice::ReadOnly))
            return 0;
        // Counts newlines, so each line of the issued file is one stamp; a file not yet written
        // counts as 0.
        return int(f.readAll().count('\n'));
    }
    // Every request received so far: operation and arguments by name.
    QList<QJsonObject> requests() const
    {
        QList<QJsonObject> out;
        QFile f(log());
        if (!f.open(QIODevice::ReadOnly))
            return out;
        // Blank lines are skipped; a line that is not a JSON object gives an empty QJsonObject
        // instead of being dropped.
        for (const QByteArray& line : f.readAll().split('\n'))
            if (!line.trimmed().isEmpty())
                out << QJsonDocument::fromJson(line).object();
        return out;
    }
    // Each entry of "args" is read as a [name, values] pair; returns the values of the first pair
    // whose name matches, or an empty list when none does.
    static QStringList items(const QJsonObject& request, const QString& argument)
    {
        for (const QJsonValue& a : request["args"].toArray())
            if (a.toArray().at(0).toString() == argument) {
                QStringList list;
                for (const QJsonValue& v : a.toArray().at(1).toArray())
                    list << v.toString();
                return list;
            }
        return {};
    }
    // Names come out in the order received, with duplicates kept.
    static QStringList argumentNames(const QJsonObject& request)
    {
        QStringList names;
        for (const QJsonValue& a : request["args"].toArray())
            names << a.toArray().at(0).toString();
        return names;
    }

private:
    QTemporaryDir m_dir;
    QString m_cert;
    QString m_picture;
    QProcess m_server;
    // Stays 0 until the server's first line is read.
    int m_port = 0;
};

} // namespace nopalia::test
