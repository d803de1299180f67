#pragma once

#include <QString>

#include <optional>

namespace nopalia::data {
class Workstation;
}

namespace nopalia::app {

// The signed-in user's own look: the ribbon colour (`Estilo`: 1 Plata,
// 2 Obsidiana, anything else Luna) and the background picture
// (`FondoPantalla`), kept on the user's row.
class UserAppearance
{
public:
    int estilo = 0;
    QString fondoPantalla;

    // The signed-in user's; nullopt when the row is gone. Throws DbError.
    static std::optional<UserAppearance> of(data::Workstation& workstation);
    // Empty when stored; the refusal otherwise (the colour commands'
    // rights). Throws DbError.
    static QString saveColour(data::Workstation& workstation, int estilo);
    // Empty when stored; the refusal otherwise (the background command's
    // rights). Throws DbError.
    static QString saveBackground(data::Workstation& workstation, const QString& file);
    // Longer paths are refused rather than cut.
    static constexpr int MaxPathLength = 255;
};

} // namespace nopalia::app
