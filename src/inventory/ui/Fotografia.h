#pragma once

#include <QDialog>

class QLabel;

namespace nopalia::inventory {

// "Fotografía del Producto": the product's picture at its own size; 500 by
// 500 and empty when the file can not be loaded.
class TFrmFotografia : public QDialog
{
    Q_OBJECT
public:
    explicit TFrmFotografia(const QString& pictureFile, QWidget* parent = nullptr);
    bool hasPicture() const { return m_loaded; }

private:
    bool m_loaded = false;
};

} // namespace nopalia::inventory
