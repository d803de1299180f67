/*
 * Holds what one run shares: the two connections, the settings, the signed-in user and the folder.
 * The SettingsStore receives lambdas that read m_cnn and m_cnn2 on each use, so it follows setCnn
 * and setCnn2 calls made after construction. cnn and cnn2 throw while unset, and both permission
 * checks and merchandise records go through cnn.
 */
#include "data/Workstation.h"

#include "data/Connection.h"
#include "data/DbError.h"
#include "data/MerchandiseValue.h"
#include "data/ProgramFolder.h"

namespace nopalia::data {

// m_settings is declared after the folder and both connection members, so the key path is built
// from an initialized folder; the path relies on the folder's trailing separator.
Workstation::Workstation(QString carpetaSistema, QLocale locale)
    : m_carpetaSistema(std::move(carpetaSistema)), m_locale(locale),
      m_databaseAccess(QString::fromLatin1(DeploymentSettings::DefaultDatabasePassword)),
      m_settings([this] { return m_cnn.get(); }, [this] { return m_cnn2.get(); },
                 SecretBox(m_carpetaSistema + QStringLiteral("nopalia.key")), locale)
{}

Workstation::~Workstation() = default;

void Workstation::setCnn(std::unique_ptr<Connection> connection)
{
    // Replacing the connection destroys the previous one; the settings pick up the new one at
    // their next use.
    m_cnn = std::move(connection);
}

void Workstation::setCnn2(std::unique_ptr<Connection> connection)
{
    m_cnn2 = std::move(connection);
}

Connection& Workstation::cnn() const
{
    if (!m_cnn)
        throw DbError(QStringLiteral("No hay conexión con la base de datos"));
    return *m_cnn;
}

Connection& Workstation::cnn2() const
{
    if (!m_cnn2)
        throw DbError(QStringLiteral("No hay conexión con la base de datos de configuración"));
    return *m_cnn2;
}

bool Workstation::TienePermiso(Right modulo) const
{
    // Any matching row counts as holding the right.
    return !cnn()
                .query(QStringLiteral("select Id from tbl_app_permisos where usuario = ? and "
                                      "Modulo = ?"),
                       {m_idUsuario, int(modulo)})
                .isEmpty();
}

const QString Workstation::SinPermiso =
    QStringLiteral("No tienes permiso para realizar esta operación, gracias!");

QString Workstation::refusedWithout(std::initializer_list<Right> modulos) const
{
    // Stops at the first right the user lacks; an empty list returns empty text.
    for (const Right modulo : modulos)
        if (!TienePermiso(modulo))
            return SinPermiso;
    return {};
}

void Workstation::RegistraMercancias() const
{
    MerchandiseValue::recordTouched(cnn());
}

void Workstation::recordAllMerchandise() const
{
    MerchandiseValue::recordAll(cnn());
}

} // namespace nopalia::data
