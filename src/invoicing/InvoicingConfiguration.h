#pragma once

#include <QList>
#include <QString>

namespace nopalia::data {
class Workstation;
}

namespace nopalia::invoicing {

// What "Configuración Factura" changes: the invoicing mode (setting 69),
// the stamping account (settings 71 to 73, the password sealed) with the
// IVA rate (setting 70), and the named invoice layouts. Each operation
// answers the refusal when the user lacks "Configuración de Facturación".
class InvoicingConfiguration
{
public:
    struct Layout
    {
        qint64 id = 0;
        QString nombre;
    };

    explicit InvoicingConfiguration(data::Workstation& ws);

    // Stores `mode` (1 to 4) and makes it the mode in memory at once.
    QString setMode(int mode) const;
    // Stored exactly as typed. The new IVA rate reaches the invoices of
    // modes 1 and 2 at the next start.
    QString saveAccess(const QString& rfc, const QString& cuenta, const QString& password,
                       const QString& iva) const;

    QList<Layout> layouts() const;
    qint64 addLayout() const;
    QString renameLayout(qint64 id, const QString& nombre) const;
    QString removeLayout(qint64 id) const;

private:
    QString refusal() const;

    data::Workstation& m_ws;
};

} // namespace nopalia::invoicing
