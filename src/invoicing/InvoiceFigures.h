#pragma once

#include "core/Money.h"
#include "core/Quantity.h"
#include "core/Rate.h"

#include <QString>

#include <vector>

namespace nopalia::invoicing {

// A sale line as invoicing reads it from Tbl_App_Kardex.
struct SaleLine
{
    qint64 sale = 0;
    qint64 codigo = 0;
    QString nombre;
    core::Quantity cantidad;
    core::Money precio;     // unit price with IVA, as sold
    core::Money precioSIVA; // unit price without IVA
};

// One line of an electronic invoice.
struct ElectronicLine
{
    core::Quantity cantidad;
    QString descripcion;
    core::Money pUnitario;
    core::Money importe;
};

// The figures of an electronic invoice for the IVA rate r of the invoicing
// screen. With "No Aumentar IVA" the prices already hold the IVA (tax type
// "1"); otherwise IVA is added on top (tax type "2").
struct ElectronicFigures
{
    std::vector<ElectronicLine> lines;
    core::Money subtotal;
    core::Money iva;
    core::Money total;
    QString tipoIva;
    QString totalConLetra;
    QString impuestoNombre;

    static ElectronicFigures of(const std::vector<SaleLine>& saleLines, core::Rate rate,
                                const QString& rateText, bool pricesIncludeIva);
};

// Numbers as the stamping service and the bridge file take them: the
// shortest decimal form, '.' as the point, no grouping ("18.56", "100").
QString shortest(core::Money amount);

} // namespace nopalia::invoicing
