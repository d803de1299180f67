// Build tool of the installation medium: draws its pictures and lays its
// templates.
//   nopalia_medium pictures SETUPFILES
//   nopalia_medium templates TEMPLATES SETUPFILES
#include "installer/MediumLayout.h"
#include "installer/ui/Artwork.h"

#include <QGuiApplication>
#include <QTextStream>

// Exit codes are 0 when done, 1 when pictures could not be written or templates copied, and 2 for
// any other argument form.
int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    const QStringList args = QGuiApplication::arguments();
    QTextStream out(stdout);
    QTextStream err(stderr);
    using namespace nopalia::installer;
    if (args.size() == 3 && args[1] == QLatin1String("pictures")) {
        if (Artwork::writePictures(args[2]))
            return 0;
        err << "No se pudieron escribir las imágenes en " << args[2] << '\n';
        return 1;
    }
    if (args.size() == 4 && args[1] == QLatin1String("templates")) {
        bool failed = false;
        // Templates the source lacks are only listed on stdout. The exit code turns 1 only when a
        // folder could not be made or a copy failed.
        const QStringList missing = MediumLayout::layTemplates(args[2], args[3], &failed);
        if (!missing.isEmpty())
            out << "El medio no lleva " << missing.size()
                << " plantillas que no existen: " << missing.join(QStringLiteral(", ")) << '\n';
        if (failed) {
            err << "No se pudieron copiar las plantillas a " << args[3] << '\n';
            return 1;
        }
        return 0;
    }
    err << "Uso: nopalia_medium pictures CARPETA | templates PLANTILLAS CARPETA\n";
    return 2;
}
