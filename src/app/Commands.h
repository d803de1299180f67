#pragma once

#include "data/FixedRows.h"

#include <QList>
#include <QString>

#include <vector>

namespace nopalia::app {

// Where a command sits.
enum class CommandPlace
{
    ApplicationMenu, // top level of the application menu
    Configuraciones, // inside the "Configuraciones" menu
    Herramientas,    // inside the "Herramientas" menu
    Ribbon           // on a ribbon page, in a group
};

// One command of the main window: a stable id (the QAction's objectName),
// its caption, where it sits and the rights that enable it (all of them are
// needed; none: always enabled).
struct CommandDef
{
    QString id;
    QString caption;
    CommandPlace place = CommandPlace::Ribbon;
    QString page;
    QString group;
    QList<data::Right> rights;
    bool large = false;
    // Present but never offered, whatever the user's rights.
    bool alwaysDisabled = false;
};

// Every command, in the order it is laid out.
const std::vector<CommandDef>& mainCommands();
// The ribbon's pages in order.
const QStringList& ribbonPages();

namespace command {
inline const QString Configuraciones = QStringLiteral("cmdConfiguraciones");
inline const QString Herramientas = QStringLiteral("cmdHerramientas");
inline const QString CambiarUsuario = QStringLiteral("cmdCambiarUsuario");
inline const QString Multiempresa = QStringLiteral("cmdMultiempresa");
inline const QString ColorPlata = QStringLiteral("cmdColorPlata");
inline const QString ColorObsidiana = QStringLiteral("cmdColorObsidiana");
inline const QString ColorLuna = QStringLiteral("cmdColorLuna");
inline const QString FondoSeleccionar = QStringLiteral("cmdFondoSeleccionar");
inline const QString RepDetalleNotas = QStringLiteral("cmdRepDetalleNotas");
inline const QString Ajustes = QStringLiteral("cmdAjustes");
} // namespace command

} // namespace nopalia::app
