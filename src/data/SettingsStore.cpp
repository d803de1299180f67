#include "data/SettingsStore.h"

#include "data/Connection.h"
#include "data/DbError.h"

namespace nopalia::data {

namespace {
constexpr int SecretSetting = 73;
}

SettingsStore::SettingsStore(ConnectionSource business, ConnectionSource configuration,
                             SecretBox secrets, QLocale locale)
    : m_business(std::move(business)), m_configuration(std::move(configuration)),
      m_secrets(std::move(secrets)), m_locale(std::move(locale))
{}

SettingForm SettingsStore::formOf(int id)
{
    switch (id) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
    case 9:
    case 15:
    case 16:
    case 17:
    case 36:
    case 37:
    case 38:
    case 40:
    case 42:
    case 44:
    case 46:
    case 48:
    case 50:
    case 52:
    case 66:
    case 71:
    case 72:
    case 73:
        return SettingForm::Text;
    case 11:
        return SettingForm::Path;
    case 14:
        return SettingForm::YesWord;
    case 18:
    case 24:
    case 74:
    case 83:
        return SettingForm::Flag;
    case 70:
        return SettingForm::Decimal;
    default:
        break;
    }
    if (id == 12 || id == 13 || (id >= 25 && id <= 32) || (id >= 41 && id <= 68) || id == 69 ||
        (id >= 75 && id <= 82))
        return SettingForm::Whole;
    return SettingForm::NotASetting;
}

PrintSettingIds SettingsStore::printSettingIds(PrintedDocument document)
{
    switch (document) {
    case PrintedDocument::Venta:
        return {41, 42, 54, 53};
    case PrintedDocument::VentaCredito:
        return {65, 66, 68, 67};
    case PrintedDocument::Cotizacion:
        return {43, 44, 56, 55};
    case PrintedDocument::PagoCredito:
        return {45, 46, 58, 57};
    case PrintedDocument::Retiro:
        return {47, 48, 60, 59};
    case PrintedDocument::Corte:
        return {49, 50, 62, 61};
    case PrintedDocument::Apartado:
        return {51, 52, 64, 63};
    }
    return {41, 42, 54, 53};
}

void SettingsStore::accept(int id, const QString& value)
{
    const SettingForm form = formOf(id);
    if (form == SettingForm::NotASetting)
        return;
    if (form == SettingForm::Whole) {
        bool ok = false;
        value.trimmed().toInt(&ok);
        if (!ok)
            throw DbError(QStringLiteral("El valor '%1' de la configuración %2 no es un número "
                                         "entero")
                              .arg(value)
                              .arg(id));
    }
    m_values.insert(id, id == SecretSetting ? m_secrets.open(value) : value);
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
        if (isWorkstationSetting(id))
            continue;
        const QString value = row.text("Valor");
        if (id == 1 && onUpdaterSetting)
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

int SettingsStore::whole(int id) const
{
    return m_values.value(id).trimmed().toInt();
}

double SettingsStore::decimal(int id) const
{
    const QString v = m_values.value(id).trimmed();
    bool ok = false;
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

Connection& SettingsStore::connectionFor(int id) const
{
    Connection* db = isWorkstationSetting(id) ? m_configuration() : m_business();
    if (!db)
        throw DbError(isWorkstationSetting(id)
                          ? QStringLiteral("No hay conexión con la base de datos de configuración")
                          : QStringLiteral("No hay conexión con la base de datos"));
    return *db;
}

QString SettingsStore::readStored(int id) const
{
    const Rows rows = connectionFor(id).query(
        QStringLiteral("select * from tbl_app_Configuracion where id = ?"), {id});
    if (rows.isEmpty())
        return {};
    const QString value = rows.first().text("Valor");
    return id == SecretSetting ? m_secrets.open(value) : value;
}

void SettingsStore::write(int id, const QString& value, bool updateMemory)
{
    const QString stored = id == SecretSetting && !value.isEmpty() ? m_secrets.seal(value) : value;
    connectionFor(id).exec(
        QStringLiteral("update Tbl_App_Configuracion set Valor = ? where Id = ?"), {stored, id});
    if (updateMemory)
        m_values.insert(id, value);
}

} // namespace nopalia::data
