/*
 * Tests loading and sealing of the deployment settings file in a temporary folder of each test.
 * The file is INI-like: values may be quoted and escaped, and section and key names match
 * regardless of case. sealPassword rewrites a clear password in place, keeping every other byte of
 * the file. A root certificate decides the SSL mode unless sslmode is given, and malformed lines
 * are refused by number. load reports problems in its error field, which each test reads.
 */
#include "data/ProgramFolder.h"
#include "data/SecretBox.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using nopalia::data::DeploymentSettings;

namespace {

// nopalia.conf in a folder of the test's own.
class DeploymentSettingsFile : public ::testing::Test
{
protected:
    // Ends with '/', the form load and sealPassword receive the folder in.
    QString folder() const { return dir.path() + u'/'; }
    QString path() const { return folder() + QLatin1String(DeploymentSettings::FileName); }
    void write(const QByteArray& text)
    {
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
        file.close();
        // Owner-only permissions are set here, so the seal test can check that rewriting does not
        // open the file to group or others.
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }
    QByteArray read() const
    {
        QFile file(path());
        // A missing file reads as empty.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // QTemporaryDir removes the folder and its files when the fixture is destroyed.
    QTemporaryDir dir;
};

TEST_F(DeploymentSettingsFile, APasswordInClearIsSealedInPlaceKeepingTheRestOfTheFile)
{
    // The quoted password holds a ';' and an escaped quote, so a quoted ';' must not start a
    // comment and '\"' must read as '"'. The comment line and the blank line before [stamping]
    // must survive sealing.
    const QByteArray text = "; contraseña del servidor\n[database]\nsslmode=disable\n"
                            "password=\"Clave;Con\\\"Comillas\"\n\n[stamping]\nhost=x.example\n";
    write(text);
    DeploymentSettings before = DeploymentSettings::load(folder());
    ASSERT_TRUE(before.error.isEmpty()) << before.error.toStdString();
    EXPECT_EQ(before.databasePassword, "Clave;Con\"Comillas");
    // passwordInClear tells that the file still holds the password unsealed, which is what
    // sealPassword acts on.
    EXPECT_TRUE(before.passwordInClear);

    DeploymentSettings::sealPassword(folder());
    const QByteArray sealed = read();
    // The clear text must be gone, while the lines before and after the password line stay exactly
    // as written.
    EXPECT_FALSE(sealed.contains("Clave")) << sealed.constData();
    EXPECT_TRUE(sealed.startsWith("; contraseña del servidor\n[database]\nsslmode=disable\n"))
        << sealed.constData();
    EXPECT_TRUE(sealed.endsWith("\n\n[stamping]\nhost=x.example\n")) << sealed.constData();
    // Both the group and the other read bits must be clear after the rewrite.
    EXPECT_EQ(QFile::permissions(path()) & (QFile::ReadGroup | QFile::ReadOther), 0);

    const DeploymentSettings after = DeploymentSettings::load(folder());
    EXPECT_TRUE(after.error.isEmpty()) << after.error.toStdString();
    EXPECT_EQ(after.databasePassword, "Clave;Con\"Comillas");
    EXPECT_FALSE(after.passwordInClear);
    EXPECT_EQ(after.sslMode, "disable");
    EXPECT_EQ(after.stampingHost, "x.example");
    // Sealing again changes nothing.
    DeploymentSettings::sealPassword(folder());
    // The password is no longer in clear, so a second seal must leave the file byte-identical.
    EXPECT_EQ(read(), sealed);

    // Another installation's key cannot open it: refused, never guessed.
    QFile::remove(folder() + QLatin1String(DeploymentSettings::KeyFileName));
    // With the key file removed, load must give an error and leave the password empty.
    const DeploymentSettings foreign = DeploymentSettings::load(folder());
    EXPECT_FALSE(foreign.error.isEmpty());
    EXPECT_TRUE(foreign.databasePassword.isEmpty());
}

TEST_F(DeploymentSettingsFile, ARootCertificateMeansTheServerIsVerifiedUnlessSaidOtherwise)
{
    QTemporaryDir certs;
    const QString ca = certs.filePath("ca.pem");
    QFile caFile(ca);
    ASSERT_TRUE(caFile.open(QIODevice::WriteOnly));
    // The certificate file only has to exist; one header line is enough.
    caFile.write("-----BEGIN CERTIFICATE-----\n");
    caFile.close();
    // With nothing set the mode is "prefer". A root certificate alone raises it to verify-full. An
    // explicit sslmode wins even with sections and keys in other cases. verify-ca also counts as
    // verifying the server.
    const struct
    {
        const char* name;
        QByteArray text;
        const char* mode;
        bool verified;
    } cases[] = {
        {"Nothing", "[database]\n", "prefer", false},
        {"RootCertificate", "[database]\nsslrootcert=" + ca.toUtf8() + "\n", "verify-full", true},
        {"SaidOtherwise", "[Database]\nSslRootCert=" + ca.toUtf8() + "\nSSLMODE=require\n",
         "require", false},
        {"VerifyCa", "[database]\nsslmode=verify-ca\n", "verify-ca", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        write(c.text);
        const DeploymentSettings s = DeploymentSettings::load(folder());
        EXPECT_TRUE(s.error.isEmpty()) << s.error.toStdString();
        EXPECT_EQ(s.sslMode, c.mode);
        EXPECT_EQ(s.verifiesServer(), c.verified);
        // The access settings built for opening carry the same mode.
        EXPECT_EQ(s.access().sslMode, c.mode);
    }
    // A certificate path to no file is an error that names the file.
    write("[database]\nsslrootcert=" + certs.filePath("no-existe.pem").toUtf8() + "\n");
    EXPECT_TRUE(DeploymentSettings::load(folder()).error.contains("no-existe.pem"));
}

TEST_F(DeploymentSettingsFile, LinesThatWouldBeReadOtherwiseThanWrittenAreRefusedByNumber)
{
    const struct
    {
        const char* name;
        QByteArray text;
        const char* reason;
    } cases[] = {
        {"NoEquals", "[database]\npassword qrv507\n", "la línea 2"},
        {"BareSemicolon", "# servidor\n[database]\npassword=abc;def\n", "la línea 3"},
        {"TooLarge", QByteArray(70 * 1024, ';'), "más de 64 KB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        write(c.text);
        const DeploymentSettings s = DeploymentSettings::load(folder());
        EXPECT_TRUE(s.error.contains(QString::fromUtf8(c.reason))) << s.error.toStdString();
        // Every refused file leaves the password empty.
        EXPECT_TRUE(s.databasePassword.isEmpty());
    }
}

} // namespace
