#pragma once

#include <QImage>
#include <QString>

namespace nopalia::installer {

// The installer's pictures and the five pictures it lays beside the
// program, drawn here so that none comes from elsewhere. The installer
// draws its own at run time; the medium's are written at build time.
namespace Artwork {

inline constexpr int WindowWidth = 399;
inline constexpr int WindowHeight = 299;
inline constexpr int MarkerSize = 48;

enum class Marker
{
    Running,
    Done,
};

// The picture that fills the installer's window, its two button areas and
// the places of the four step markers drawn on it.
QImage installerBackground();
QImage marker(Marker kind);
// The program's icon for launchers, 256 pixels square.
QImage icon();
// One of the five pictures by its file name; a null image for any other.
QImage picture(const QString& fileName);
// Writes the five pictures and the icon into `folder`; false when one
// cannot be written.
bool writePictures(const QString& folder);

} // namespace Artwork

} // namespace nopalia::installer
