/*
 * Fixed Spanish messages for the product catalogue screens, and small functions that put a field's
 * caption, length or path into a message. Each is declared inline, so every file that includes
 * this header shares one definition. Changing any text changes what users read on every screen
 * that uses it.
 */
#pragma once

#include <QString>

// The catalogue's own texts, shown exactly as the shop has always read them.
namespace nopalia::inventory::texts {

inline const QString MissingData = QStringLiteral(
    "Te faltan datos importantes (Nombre, Familia, Precio 1, Mínimo, Máximo o Costo)");
inline const QString DuplicateBarcode = QStringLiteral(
    "Ya existe un código de barras, o un Id, o un código de proveedor igual al código de barras "
    "seleccionado, por favor selecciona uno diferente, Gracias!");
inline const QString DuplicateSupplierCode = QStringLiteral(
    "Ya existe un código de barras, o un Id, o un código de proveedor igual al código de "
    "proveedor seleccionado, por favor selecciona uno diferente, Gracias!");
inline const QString SaveFailed =
    QStringLiteral("Error al dar de alta el producto, por favor dalo de alta en Matriz, gracias!");
inline const QString ConfirmDeleteProduct =
    QStringLiteral("Estas seguro de querer borrar el producto??");
// It differs from the next text only by its trailing space; each is a separate constant, so
// changing one leaves the other as it is.
inline const QString ComponentNotFoundOnEnter = QStringLiteral("No existe el producto ");
inline const QString ComponentNotFoundOnLeave = QStringLiteral("No existe el producto");
inline const QString ConfirmDeleteComponent =
    QStringLiteral("¿En verdad quieres borrar el componente?");
inline const QString ConfirmDeleteFamily = QStringLiteral("En verdad quieres borrar la familia??");
inline const QString ConfirmDeleteSupplier = QStringLiteral("Quieres borrar el proveedor?");
inline const QString StockHint = QStringLiteral(
    "La modificación de la existencia de los productos, sólo se puede realizar por medio de una "
    "compra o en el módulo de ajustes de inventario.");

inline const QString TitleBrowsing = QStringLiteral("Seleccionar Producto");
inline const QString TitleAdding = QStringLiteral("Agregar Producto Nuevo");
inline const QString TitleModifying = QStringLiteral("Modificar Producto");

// Our own, for input the screens can not stop at the keyboard.
inline QString notANumber(const QString& field)
{
    // The caption is shown in double quotes. For example, a caption Precio 1 gives a message that
    // begins with El dato "Precio 1".
    return QStringLiteral("El dato \"%1\" sólo acepta números, corrígelo por favor, gracias!")
        .arg(field);
}
inline QString notAWholeNumber(const QString& field)
{
    return QStringLiteral(
               "El dato \"%1\" sólo acepta números enteros, corrígelo por favor, gracias!")
        .arg(field);
}
// The caption fills %1 first and the length fills %2. For example, tooLong("Nombre", 50) ends with
// "no puede tener más de 50 letras, gracias!".
inline QString tooLong(const QString& field, int length)
{
    return QStringLiteral("El dato \"%1\" no puede tener más de %2 letras, gracias!")
        .arg(field)
        .arg(length);
}
inline QString missing(const QString& field)
{
    // Used for a required cell that is left blank.
    return QStringLiteral("Te falta el dato \"%1\", gracias!").arg(field);
}
// A fixed text with no field in it: it covers zero, negative and non-numeric component quantities
// alike.
inline const QString ComponentQuantity =
    QStringLiteral("La cantidad del componente debe ser un número mayor que cero, gracias!");
inline const QString PictureUnreadable =
    QStringLiteral("No se pudo leer la imagen seleccionada, por favor elige otra, gracias!");
inline QString pictureNotSaved(const QString& path)
{
    // The path is put in as given, with no quoting.
    return QStringLiteral("No se pudo guardar la fotografía en %1, gracias!").arg(path);
}

} // namespace nopalia::inventory::texts
