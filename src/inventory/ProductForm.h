#pragma once

#include "inventory/ProductRecord.h"

#include <QLocale>
#include <QString>

#include <array>
#include <optional>
#include <variant>

namespace nopalia::inventory {

// The product screen's boxes as typed, before anything is trusted. check()
// turns them into a record or into the message that stops the save, so a
// price typed as text never reaches the database.
struct ProductForm
{
    QString nombre;
    QString descripcion;
    QString codigoDeBarras;
    QString codigoProveedor;
    QString costo;
    std::array<QString, 5> precios;
    QString minimo;
    QString maximo;
    QString ventaMinima; // TiempoResurtido
    QString comisionCant;
    std::optional<qint64> proveedor;
    std::optional<qint64> familia;
    std::optional<qint64> unidad;
    int tipoProducto = int(ProductKind::Unitario);
    int comisionTipo = int(CommissionKind::Percentage);
    bool fraccional = false;
    bool grabable = false;
    QList<Component> components;

    // The boxes showing a stored product, amounts in the locale's plain form.
    static ProductForm fromRecord(const ProductRecord& record, const QLocale& locale);

    // "Producto Similar": takes from `source` its name, family, description,
    // prices, cost, IVA flag, codes, kind, supplier, unit, minimum, maximum
    // and minimum sale. Commission and components stay as they are.
    void copySimilar(const ProductRecord& source, const QLocale& locale);

    // Required data first (in the order the shop is used to), then every
    // number. The record carries no Id; the store gives it.
    std::variant<ProductRecord, QString> check(const QLocale& locale) const;
};

} // namespace nopalia::inventory
