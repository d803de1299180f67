/*
 * Builds the Spanish warning the configuration screen shows about the business connection. Only a
 * PostgreSQL cnn is examined; with sslMode verify-full or verify-ca the result is empty. Any other
 * mode, including an empty one, yields a message naming that mode. For require the message says
 * the link is encrypted but the server could be impersonated; for the others it warns the link may
 * be unencrypted as well.
 */
#include "app/ConnectionSecurity.h"

#include "data/Workstation.h"

namespace nopalia::app {

QString unverifiedConnectionWarning(data::Workstation& workstation)
{
    if (!workstation.hasCnn() || workstation.cnn().engine() != data::Engine::Postgres)
        return {};
    const QString mode = workstation.databaseAccess().sslMode;
    if (mode == u"verify-full" || mode == u"verify-ca")
        return {};
    return QStringLiteral(
               "La conexión con el servidor de la base de datos no está verificada (sslmode=%1 "
               "en nopalia.conf): %2 Para verificarla, pon en nopalia.conf, sección [database], "
               "sslrootcert con el certificado de la autoridad del servidor.")
        .arg(mode, mode == u"require" ? QStringLiteral("va cifrada, pero otro equipo de la red "
                                                       "podría hacerse pasar por el servidor.")
                                      : QStringLiteral("puede ir sin cifrar, y otro equipo de la "
                                                       "red podría leerla o hacerse pasar por el "
                                                       "servidor."));
}

} // namespace nopalia::app
