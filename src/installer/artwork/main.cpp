// Writes the five pictures of the installation medium into the folder given.
#include "installer/ui/Artwork.h"

#include <QGuiApplication>
#include <QTextStream>

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    const QStringList args = QGuiApplication::arguments();
    QTextStream err(stderr);
    if (args.size() != 2) {
        err << "Uso: nopalia_artwork CARPETA\n";
        return 2;
    }
    if (!nopalia::installer::Artwork::writePictures(args[1])) {
        err << "No se pudieron escribir las imágenes en " << args[1] << '\n';
        return 1;
    }
    return 0;
}
