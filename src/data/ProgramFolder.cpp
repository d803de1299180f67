/*
 * Finds the program folder, reads the deployment settings file kept there, and rewrites a database
 * password left in clear in sealed form. load reads the file through LocalFiles with a size cap
 * and decodes it as strict UTF-8. It checks each line by hand, then lets QSettings parse the file
 * and gathers its keys in lower case. Any failure returns settings that carry an error and an
 * empty password rather than defaults. sealPassword finds the password line in the raw text itself
 * and calls load to get the value as QSettings decoded it. It then replaces only that line and
 * saves through QSaveFile.
 */
#include "data/ProgramFolder.h"

#include "core/LocalFiles.h"
#include "data/DbError.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QSettings>
#include <QStringDecoder>

namespace nopalia::data {

QString programFolder()
{
    // An empty NOPALIA_HOME counts as unset, so the platform default is used.
    QString folder = qEnvironmentVariable("NOPALIA_HOME");
    if (folder.isEmpty()) {
#ifdef Q_OS_WIN
        folder = QStringLiteral("C:\\NOPALIA_PuntoDeVenta_3\\");
#else
        folder = QDir::homePath() + QStringLiteral("/NOPALIA_PuntoDeVenta_3/");
#endif
    }
    const QChar sep = QDir::separator();
    // Either '/' or the native separator is accepted as the ending: on Windows "C:/pos/" is left
    // as it is, while "C:/pos" gains a backslash.
    if (!folder.endsWith(u'/') && !folder.endsWith(sep))
        folder += sep;
    return folder;
}

namespace {

bool isSslMode(const QString& mode)
{
    // The same six names appear in load's error message, so adding a mode means changing both.
    for (const char* known : {"disable", "allow", "prefer", "require", "verify-ca", "verify-full"})
        if (mode == QLatin1String(known))
            return true;
    return false;
}

// Lines QSettings would pass over or read otherwise than they were written
// (a line without "=", a ";" that cuts a bare value short) are refused,
// naming the line, rather than leaving a setting silently at its default.
QString checkLines(const QString& text)
{
    // Blank lines and comment lines are counted too, so the number in the message matches the line
    // an editor shows.
    int number = 0;
    for (const QString& raw : text.split(u'\n')) {
        ++number;
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#') ||
            (line.startsWith(u'[') && line.endsWith(u']')))
            continue;
        const qsizetype eq = line.indexOf(u'=');
        // An '=' at position 0, as in "=x", means an empty name and is refused like a line with no
        // '='.
        if (eq <= 0)
            return QStringLiteral("la línea %1 no es «nombre=valor»").arg(number);
        const QString value = line.mid(eq + 1).trimmed();
        // Only bare values are refused: password=ab;cd fails, while password="ab;cd" passes.
        if (!value.startsWith(u'"') && value.contains(u';'))
            return QStringLiteral("en la línea %1 el «;» empezaría un comentario; escribe el "
                                  "valor entre comillas")
                .arg(number);
    }
    return {};
}

// Every key of the file by its name in lower case, as earlier versions
// matched them; a value QSettings split at its commas is joined again.
QHash<QString, QString> keysOf(QSettings& file)
{
    QHash<QString, QString> keys;
    for (const QString& key : file.allKeys()) {
        const QVariant value = file.value(key);
        // QSettings reads a bare value such as a,b as a list of two strings, and joining them with
        // ',' restores "a,b".
        keys.insert(key.toLower(), value.typeId() == QMetaType::QStringList
                                       ? value.toStringList().join(u',')
                                       : value.toString());
    }
    return keys;
}

// The `password=` line of `[database]` in the text of the file.
struct PasswordLine
{
    qsizetype start = -1;
    qsizetype end = -1;
};

PasswordLine findPasswordLine(const QString& text)
{
    QString section;
    qsizetype at = 0;
    // Using <= lets a last line with no trailing newline still be scanned; at one past the end it
    // yields an empty line and the loop stops.
    while (at <= text.size()) {
        qsizetype next = text.indexOf(u'\n', at);
        if (next < 0)
            next = text.size();
        const QString line = text.mid(at, next - at).trimmed();
        if (line.startsWith(u'[') && line.endsWith(u']'))
            section = line.mid(1, line.size() - 2).trimmed().toLower();
        else if (section == u"database" && line.contains(u'=') &&
                 line.left(line.indexOf(u'=')).trimmed().toLower() == u"password")
            return {at, next};
        at = next + 1;
    }
    return {};
}

} // namespace

DatabaseAccess DeploymentSettings::access() const
{
    DatabaseAccess a(databasePassword);
    a.sslMode = sslMode;
    a.sslRootCert = sslRootCert;
    return a;
}

bool DeploymentSettings::verifiesServer() const
{
    return sslMode == u"verify-full" || sslMode == u"verify-ca";
}

SecretBox DeploymentSettings::secrets(const QString& folder)
{
    return SecretBox(folder + QLatin1String(KeyFileName));
}

DeploymentSettings DeploymentSettings::load(const QString& folder)
{
    DeploymentSettings s;
    const QString path = folder + QLatin1String(FileName);
    bool missing = false;
    // Size, kind and encoding are checked before QSettings reads it.
    const core::LocalFiles::Read file = core::LocalFiles::readRegular(path, MaxBytes, &missing);
    // A missing file is not an error: the defaults come back unchanged.
    if (missing)
        return s;
    auto broken = [&](const QString& why) {
        DeploymentSettings failed;
        failed.databasePassword.clear();
        failed.error = QStringLiteral("No se pudo usar la configuración %1: %2").arg(path, why);
        return failed;
    };
    if (!file.ok())
        return broken(file.error);
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(file.data);
    // Invalid UTF-8 is refused rather than decoded with replacement characters.
    if (utf8.hasError())
        return broken(QStringLiteral("el archivo no es texto"));

    if (const QString why = checkLines(text); !why.isEmpty())
        return broken(why);
    QSettings settings(path, QSettings::IniFormat);
    if (settings.status() != QSettings::NoError)
        return broken(QStringLiteral("no tiene la forma de «[sección]» y «nombre=valor»"));
    const QHash<QString, QString> keys = keysOf(settings);

    const QString stored = keys.value(QStringLiteral("database/password"));
    // An empty or absent value keeps the default password. Otherwise the value goes through
    // SecretBox::open, and a DbError from it becomes the settings error.
    if (!stored.isEmpty()) {
        try {
            s.databasePassword = secrets(folder).open(stored);
        } catch (const DbError& e) {
            return broken(e.message());
        }
        s.passwordInClear = !SecretBox::isSealed(stored);
    }
    s.sslRootCert = keys.value(QStringLiteral("database/sslrootcert")).trimmed();
    // With a root certificate to check the server against, nothing less
    // than checking it is meant.
    s.sslMode = s.sslRootCert.isEmpty() ? QStringLiteral("prefer") : QStringLiteral("verify-full");
    if (keys.contains(QStringLiteral("database/sslmode"))) {
        const QString mode = keys.value(QStringLiteral("database/sslmode")).trimmed();
        if (!isSslMode(mode))
            return broken(QStringLiteral("sslmode «%1» no es uno de disable, allow, prefer, "
                                         "require, verify-ca o verify-full")
                              .arg(mode));
        s.sslMode = mode;
    }
    // The CA path is checked only when the mode verifies the server; under require or prefer a
    // missing file goes unnoticed.
    if ((s.sslMode == u"verify-full" || s.sslMode == u"verify-ca") && !s.sslRootCert.isEmpty() &&
        !QFileInfo(s.sslRootCert).isFile())
        return broken(
            QStringLiteral("no existe el certificado raíz sslrootcert %1").arg(s.sslRootCert));
    s.stampingEndpoint = keys.value(QStringLiteral("stamping/endpoint"));
    s.stampingNamespace = keys.value(QStringLiteral("stamping/namespace"));
    s.stampingHost = keys.value(QStringLiteral("stamping/host"));
    s.stampingCaBundle = keys.value(QStringLiteral("stamping/cabundle"));
    if (findPasswordLine(text).start < 0 && !stored.isEmpty())
        s.passwordInClear = false; // written in a form this program cannot rewrite by line
#ifndef Q_OS_WIN
    // Any group or other read or write bit raises the warning, so mode 644 warns and mode 600 does
    // not.
    if (QFileInfo(path).permissions() &
        (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther))
        s.warning = QStringLiteral("Otros usuarios de este equipo pueden leer %1, que guarda la "
                                   "contraseña de la base de datos; déjalo sólo para su dueño "
                                   "(chmod 600 %1)")
                        .arg(path);
#endif
    return s;
}

void DeploymentSettings::sealPassword(const QString& folder)
{
    const QString path = folder + QLatin1String(FileName);
    const core::LocalFiles::Read file = core::LocalFiles::readRegular(path, MaxBytes);
    if (!file.ok())
        throw DbError(file.error);
    QString text = QString::fromUtf8(file.data);
    const PasswordLine line = findPasswordLine(text);
    if (line.start < 0)
        return;
    const QString current = text.mid(line.start, line.end - line.start);
    // This is the raw text after '=', quotes included, and it serves only to tell whether the
    // value is already sealed.
    const QString value = current.mid(current.indexOf(u'=') + 1).trimmed();
    // The value as QSettings reads it, quotes and escapes undone.
    const DeploymentSettings read = load(folder);
    if (!read.error.isEmpty())
        throw DbError(read.error);
    // Nothing is written when load found no clear-text password or the line already holds a sealed
    // value.
    if (!read.passwordInClear || SecretBox::isSealed(value))
        return;
    // Only this line changes: the comments and the rest stay as written.
    const QString sealed = secrets(folder).seal(read.databasePassword);
    // The whole line, including its original key spelling and spacing, becomes password="…" with
    // the sealed value quoted.
    text.replace(line.start, line.end - line.start, QStringLiteral("password=\"%1\"").arg(sealed));
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        throw DbError(out.errorString() + QStringLiteral(": ") + path);
    out.write(text.toUtf8());
    // commit replaces the file only after every write has succeeded, so a failure leaves the old
    // file in place.
    if (!out.commit())
        throw DbError(out.errorString() + QStringLiteral(": ") + path);
    // The rewritten file is left readable and writable by its owner alone, which stops load's
    // permission warning.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
}

} // namespace nopalia::data
