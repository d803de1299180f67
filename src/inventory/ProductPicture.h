#pragma once

#include <QString>

namespace nopalia::inventory {

// Where a product's picture lives: CarpetaSistema + "Imagenes/<Id>.jpg", the
// place the counter and the catalogue look for it.
class ProductPicture
{
public:
    static QString pathFor(const QString& carpetaSistema, qint64 productId);
    // Copies a picture the user chose into the product's place, as JPEG
    // whatever its format. Returns the message that stopped it, or empty.
    static QString store(const QString& chosenFile, const QString& carpetaSistema,
                         qint64 productId);
};

} // namespace nopalia::inventory
