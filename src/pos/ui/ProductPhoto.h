#pragma once

#include <QDialog>

namespace nopalia::pos {

// "Fotografía del Producto": the product's picture at its own size, or an
// empty 500 x 500 window when the picture cannot be loaded.
class ProductPhoto : public QDialog
{
    Q_OBJECT
public:
    // `file`: CarpetaSistema + "Imagenes/<Id>.jpg".
    explicit ProductPhoto(const QString& file, QWidget* parent = nullptr);
    static QString fileFor(const QString& carpetaSistema, qint64 productId);
    bool loaded() const { return m_loaded; }

private:
    bool m_loaded = false;
};

} // namespace nopalia::pos
