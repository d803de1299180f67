/*
 * Holds settings in memory by integer id, loaded from Tbl_App_Configuracion in two databases.
 * isWorkstationSetting() sends each id to the configuration database or to the business database,
 * both when loading and when reading or writing later. Connections are fetched from the
 * ConnectionSource callables on every use, and a null one throws DbError. The one secret setting
 * is opened when loaded or read and sealed when written, so memory holds clear text while the row
 * holds the sealed form. The typed getters parse the stored strings on each call.
 */
#include "data/SettingsStore.h"

#include "data/Connection.h"
#include "data/DbError.h"

namespace nopalia::data {

namespace {
// This is the only setting sealed in its row.
constexpr Setting SecretSetting = Setting::PasswordTimbrado;
}

SettingsStore::SettingsStore(ConnectionSource business, ConnectionSource configuration,
                             SecretBox secrets, QLocale locale)
    : m_business(std::move(business)), m_configuration(std::move(configuration)),
      m_secrets(std::move(secrets)), m_locale(std::move(locale))
{}

PrintSettingIds SettingsStore::printSettingIds(PrintedDocument document)
{
    using S = Setting;
    switch (document) {
    case PrintedDocument::Venta:
        return {S::FormatoVenta, S::ImpresoraVenta, S::ModoVenta, S::CopiasVenta};
    case PrintedDocument::VentaCredito:
        return {S::FormatoVentaCredito, S::ImpresoraVentaCredito, S::ModoVentaCredito,
                S::CopiasVentaCredito};
    case PrintedDocument::Cotizacion:
        return {S::FormatoCotizacion, S::ImpresoraCotizacion, S::ModoCotizacion,
                S::CopiasCotizacion};
    case PrintedDocument::PagoCredito:
        return {S::FormatoPagoCredito, S::ImpresoraPagoCredito, S::ModoPagoCredito,
                S::CopiasPagoCredito};
    case PrintedDocument::Retiro:
        return {S::FormatoRetiro, S::ImpresoraRetiro, S::ModoRetiro, S::CopiasRetiro};
    case PrintedDocument::Corte:
        return {S::FormatoCorte, S::ImpresoraCorte, S::ModoCorte, S::CopiasCorte};
    case PrintedDocument::Apartado:
        return {S::FormatoApartado, S::ImpresoraApartado, S::ModoApartado, S::CopiasApartado};
    }
    // This is reached only for a value outside the enum, and it falls back to the sale settings.
    return {S::FormatoVenta, S::ImpresoraVenta, S::ModoVenta, S::CopiasVenta};
}

void SettingsStore::accept(int id, const QString& value)
{
    const SettingForm form = settingForm(id);
    // Rows whose id is not a known setting are ignored, so extra rows never fail a load.
    if (form == SettingForm::NotASetting)
        return;
    // Whole-number settings are checked at load so that a bad row fails there; whole() alone would
    // quietly give 0. A value such as " 3 " passes, because it is trimmed first.
    if (form == SettingForm::Whole) {
        bool ok = false;
        value.trimmed().toInt(&ok);
        if (!ok)
            throw DbError(QStringLiteral("El valor '%1' de la configuración %2 no es un número "
                                         "entero")
                              .arg(value)
                              .arg(id));
    }
    // An unsealed secret passes through open() unchanged. A sealed one that does not match this
    // installation's key throws and stops the load.
    m_values.insert(id, id == int(SecretSetting) ? m_secrets.open(value) : value);
}

void SettingsStore::loadAll()
{
    loadBusiness();
    loadWorkstation();
}

void SettingsStore::loadBusiness(const std::function<void(const QString&)>& onUpdaterSetting)
{
    Connection* db = m_business();
    if (!db)
        throw DbError(QStringLiteral("No hay conexión con la base de datos"));
    const Rows rows = db->query(QStringLiteral("select * from Tbl_App_Configuracion"));
    for (const Row& row : rows) {
        const int id = row.toInt("Id");
        // The business database's copy of a workstation setting is skipped, so the one in the
        // configuration database is the one that counts.
        if (isWorkstationSetting(id))
            continue;
        const QString value = row.text("Valor");
        // The callback gets the raw row value before it is checked, and it also gets it when the
        // check then throws.
        if (id == int(Setting::Actualizador) && onUpdaterSetting)
            onUpdaterSetting(value);
        accept(id, value);
    }
}

void SettingsStore::loadWorkstation()
{
    Connection* db = m_configuration();
    if (!db)
        throw DbError(QStringLiteral("No hay conexión con la base de datos de configuración"));
    const Rows rows = db->query(QStringLiteral("select * from Tbl_App_Configuracion"));
    for (const Row& row : rows) {
        const int id = row.toInt("Id");
        if (isWorkstationSetting(id))
            accept(id, row.text("Valor"));
    }
}

int SettingsStore::whole(Setting id) const
{
    // A missing or non-numeric value gives 0.
    return m_values.value(int(id)).trimmed().toInt();
}

double SettingsStore::decimal(Setting id) const
{
    const QString v = m_values.value(int(id)).trimmed();
    bool ok = false;
    // The locale is tried first, so "1,5" under a comma-decimal locale reads 1.5; then the C form
    // "1.5" is tried; if neither works the result is 0.0.
    double d = m_locale.toDouble(v, &ok);
    if (!ok)
        d = v.toDouble(&ok);
    return ok ? d : 0.0;
}

PrintSettings SettingsStore::print(PrintedDocument document) const
{
    const PrintSettingIds ids = printSettingIds(document);
    return {whole(ids.format), text(ids.printer), whole(ids.mode), whole(ids.copies)};
}

Connection& SettingsStore::connectionFor(Setting id) const
{
    Connection* db = isWorkstationSetting(id) ? m_configuration() : m_business();
    if (!db)
        throw DbError(isWorkstationSetting(id)
                          ? QStringLiteral("No hay conexión con la base de datos de configuración")
                          : QStringLiteral("No hay conexión con la base de datos"));
    return *db;
}

QString SettingsStore::readStored(Setting id) const
{
    // This reads the row itself, not the in-memory copy.
    const Rows rows = connectionFor(id).query(
        QStringLiteral("select * from tbl_app_Configuracion where id = ?"), {int(id)});
    // A missing row gives an empty string.
    if (rows.isEmpty())
        return {};
    const QString value = rows.first().text("Valor");
    return id == SecretSetting ? m_secrets.open(value) : value;
}

void SettingsStore::write(Setting id, const QString& value, bool updateMemory)
{
    // An empty secret is stored empty, not sealed, so a cleared password stays readable as
    // cleared.
    const QString stored = id == SecretSetting && !value.isEmpty() ? m_secrets.seal(value) : value;
    // This is only an update: an id without a row changes nothing.
    connectionFor(id).exec(
        QStringLiteral("update Tbl_App_Configuracion set Valor = ? where Id = ?"),
        {stored, int(id)});
    // Memory takes the clear value and never the sealed one; with updateMemory false the loaded
    // value stays until the next load.
    if (updateMemory)
        m_values.insert(int(id), value);
}

} // namespace nopalia::data
