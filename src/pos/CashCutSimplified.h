#pragma once

#include "pos/CutPrinting.h"

#include <QDate>
#include <QDateTime>

namespace nopalia::data {
class Connection;
}

namespace nopalia::pos {

// The simplified cut: the day's sale lines grouped by product and price.
class CashCutSimplified
{
public:
    static const QString TemplateFile;   // "CorteDeCajaSimplificado.fr3"
    static const QString LinesDataset;   // "FDCorteSimplificado"
    static const QString CompanyDataset; // "frxDBDataset1"

    explicit CashCutSimplified(data::Connection& db) : m_db(db) {}

    // Codigo, Precio, Especial, Producto, Cant, Total, Fec; most sold first.
    data::Rows lines(QDate day) const;
    // The datasets and the "Fecha" variable ("dd/MM/yyyy HH:mm" of `day` at
    // the time of `at`).
    Datasets datasets(QDate day) const;
    static ReportVariables variables(QDate day, QTime at);

private:
    data::Connection& m_db;
};

} // namespace nopalia::pos
