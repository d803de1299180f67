/*
 * Reads and stores the signed-in user's ribbon colour and background picture on that user's row,
 * found by IdUsuario(). Each save asks refusedWithout for its rights first and returns its refusal
 * without touching the database.
 */
#include "app/UserAppearance.h"

#include "data/Workstation.h"

namespace nopalia::app {

std::optional<UserAppearance> UserAppearance::of(data::Workstation& workstation)
{
    const data::Rows rows = workstation.cnn().query(
        QStringLiteral("select Estilo, FondoPantalla from tbl_app_usuarios where id = ?"),
        {workstation.IdUsuario()});
    // No row for the signed-in Id gives nullopt rather than a default look.
    if (rows.isEmpty())
        return std::nullopt;
    return UserAppearance{rows.first().toInt("Estilo"), rows.first().text("FondoPantalla")};
}

QString UserAppearance::saveColour(data::Workstation& workstation, int estilo)
{
    // Colours pass Apariencia and Colores to refusedWithout; the background passes ImagenDeFondo
    // instead of Colores.
    if (QString refused =
            workstation.refusedWithout({data::Right::Apariencia, data::Right::Colores});
        !refused.isEmpty())
        return refused;
    workstation.cnn().exec(QStringLiteral("update Tbl_App_Usuarios set Estilo = ? where Id = ?"),
                           {estilo, workstation.IdUsuario()});
    return {};
}

QString UserAppearance::saveBackground(data::Workstation& workstation, const QString& file)
{
    if (QString refused =
            workstation.refusedWithout({data::Right::Apariencia, data::Right::ImagenDeFondo});
        !refused.isEmpty())
        return refused;
    // Exactly 255 characters is accepted; 256 is refused, and the message carries the limit.
    if (file.size() > MaxPathLength)
        return QStringLiteral("La ruta de la imagen es demasiado larga (más de %1 caracteres), "
                              "por favor elige una imagen en otra carpeta, gracias")
            .arg(MaxPathLength);
    workstation.cnn().exec(
        QStringLiteral("update Tbl_App_Usuarios set FondoPantalla = ? where Id = ?"),
        {file, workstation.IdUsuario()});
    return {};
}

} // namespace nopalia::app
