/*
 * Each change first asks the workstation whether the user lacks "Configuración de Facturación"; a
 * non-empty answer is returned as it is and nothing is written. An empty string means the change
 * went through. The layout list is read without that check, and addLayout reports a refusal as id
 * 0 instead of text.
 */
#include "invoicing/InvoicingConfiguration.h"

#include "data/Transaction.h"
#include "data/Workstation.h"

namespace nopalia::invoicing {

InvoicingConfiguration::InvoicingConfiguration(data::Workstation& ws) : m_ws(ws)
{}

QString InvoicingConfiguration::refusal() const
{
    return m_ws.refusedWithout({data::Right::ConfiguracionDeFacturacion});
}

QString InvoicingConfiguration::setMode(int mode) const
{
    if (const QString refused = refusal(); !refused.isEmpty())
        return refused;
    // A mode outside 1 to 4 writes nothing yet returns empty, just like a success.
    if (mode < 1 || mode > 4)
        return {};
    m_ws.settings().write(data::Setting::ModoFacturacion, QString::number(mode));
    return {};
}

QString InvoicingConfiguration::saveAccess(const QString& rfc, const QString& cuenta,
                                           const QString& password, const QString& iva) const
{
    if (const QString refused = refusal(); !refused.isEmpty())
        return refused;
    data::Connection& cnn = m_ws.cnn();
    // The four settings are written inside one transaction and committed together, after the last
    // write.
    data::Transaction tx = cnn.transaction();
    data::SettingsStore& s = m_ws.settings();
    s.write(data::Setting::RFCTimbrado, rfc);
    s.write(data::Setting::UsuarioTimbrado, cuenta);
    s.write(data::Setting::PasswordTimbrado, password);
    s.write(data::Setting::IVA, iva, false);
    tx.commit();
    return {};
}

QList<InvoicingConfiguration::Layout> InvoicingConfiguration::layouts() const
{
    QList<Layout> list;
    for (const data::Row& r : m_ws.cnn().query(
             QStringLiteral("select Id, Nombre from TblApp_Cat_LayFacturas order by Id")))
        list.append({r.integer("Id"), r.text("Nombre")});
    return list;
}

// Gives 0 when refused; otherwise inserts a layout with an empty name and returns insertRow's
// result. The column name is quoted because default is an SQL keyword.
qint64 InvoicingConfiguration::addLayout() const
{
    if (!refusal().isEmpty())
        return 0;
    return m_ws.cnn().insertRow(QStringLiteral("TblApp_Cat_LayFacturas"),
                                {{"Nombre", QString()}, {"\"default\"", 0}});
}

QString InvoicingConfiguration::renameLayout(qint64 id, const QString& nombre) const
{
    if (const QString refused = refusal(); !refused.isEmpty())
        return refused;
    // The name is cut to its first 255 characters.
    m_ws.cnn().exec(QStringLiteral("update TblApp_Cat_LayFacturas set Nombre = ? where Id = ?"),
                    {nombre.left(255), id});
    return {};
}

QString InvoicingConfiguration::removeLayout(qint64 id) const
{
    if (const QString refused = refusal(); !refused.isEmpty())
        return refused;
    m_ws.cnn().exec(QStringLiteral("delete from TblApp_Cat_LayFacturas where Id = ?"), {id});
    return {};
}

} // namespace nopalia::invoicing
