#include "data/ProgramFolder.h"
#include "installer/MediumLayout.h"
#include "installer/ui/Instalador.h"
#include "ui/Messages.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

namespace {

// The medium is the working folder; started from a file manager, whose
// working folder is elsewhere, the installer's own folder serves instead.
QString mediumFolder()
{
    const QString working = QDir::currentPath();
    const QString own = QCoreApplication::applicationDirPath();
    const auto holdsMedium = [](const QString& folder) {
        return QFileInfo(QDir(folder).filePath(
                             QLatin1String(nopalia::installer::MediumLayout::SetupFolder)))
            .isDir();
    };
    const QString folder = holdsMedium(working) || !holdsMedium(own) ? working : own;
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Instalación NOPALIA Punto de Venta 3.0"));

    using namespace nopalia;
    ui::QtMessages messages;
    installer::TFrmInstalador window(
        {mediumFolder(), data::programFolder(), installer::ShortcutPlaces::fromSystem()}, messages);
    window.show();
    return QApplication::exec();
}
