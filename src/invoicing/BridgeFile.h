#pragma once

#include "core/Money.h"
#include "core/Quantity.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace nopalia::invoicing {

// The text file the outside program Factureya reads for one invoice: one
// record a line, fields separated by ';', Windows-1252, CR LF, no BOM.
struct BridgeFile
{
    struct Line
    {
        QString abreviatura;
        QString nombre;
        core::Quantity cantidad;
        core::Money precioSIVA;
        bool grabable = true;
    };

    QString fileCode;     // "NUM00123"
    QStringList receptor; // RazonSocial, RFC, Direccion, Numeroext, Numeroint, Colonia, CP,
                          // Localidad, Ciudad, Estado, Telefono, Correo
    QString vencimiento;  // dd/MM/yyyy or empty
    QString ivaText;
    std::vector<Line> lines;

    QByteArray bytes() const;
};

// Windows-1252 bytes of `text`; a character the code page lacks becomes '?'.
QByteArray toWindows1252(const QString& text);

} // namespace nopalia::invoicing
