#pragma once

#include "data/FixedRows.h"
#include "data/SecretBox.h"

#include <QHash>
#include <QLocale>
#include <QString>

#include <functional>

namespace nopalia::data {

class Connection;

// A printed document's four settings: format (1 Mini, 2 Laser), printer,
// mode (0 nothing, 1 print, 2 preview) and copies.
struct PrintSettingIds
{
    Setting format;
    Setting printer;
    Setting mode;
    Setting copies;
};

enum class PrintedDocument
{
    Venta,
    VentaCredito,
    Cotizacion,
    PagoCredito,
    Retiro,
    Corte,
    Apartado
};

struct PrintSettings
{
    int format = 0;
    QString printer;
    int mode = 0;
    int copies = 0;
};

// The numbered settings of Tbl_App_Configuracion: an in-memory copy loaded
// at start, reading one setting from the database, writing one. Settings 41
// to 68 (this workstation's printing) live in the configuration database,
// the rest in the business database. Setting 73 is sealed at rest.
class SettingsStore
{
public:
    using ConnectionSource = std::function<Connection*()>;

    // Connections are asked for at each use, so a re-pointed business
    // connection is followed. `secrets` seals setting 73.
    SettingsStore(ConnectionSource business, ConnectionSource configuration, SecretBox secrets,
                  QLocale locale = QLocale(QLocale::Spanish, QLocale::Mexico));

    static SettingForm formOf(Setting id) { return settingForm(int(id)); }
    static bool isWorkstationSetting(Setting id) { return isWorkstationSetting(int(id)); }
    static PrintSettingIds printSettingIds(PrintedDocument document);

    // Fills the in-memory copy: every row of the business database, then
    // rows 41 to 68 of the configuration database. A Valor that is not a
    // whole number in a whole-number setting stops the read at that row
    // with DbError; the rows read before it stay in effect. Rows that are
    // not settings are ignored; missing rows keep 0 or empty.
    void loadAll();
    // Only the business rows (`onUpdaterSetting` is told setting 1's value).
    void loadBusiness(const std::function<void(const QString&)>& onUpdaterSetting = {});
    void loadWorkstation();

    // The in-memory copy.
    QString text(Setting id) const { return m_values.value(int(id)); }
    int whole(Setting id) const;
    double decimal(Setting id) const;
    bool flag(Setting id) const { return whole(id) == 1; }
    bool yes(Setting id) const { return text(id) == u"Si"; }
    PrintSettings print(PrintedDocument document) const;

    // The value stored now in the database that holds the setting (setting
    // 73 opened); empty when the row is missing.
    QString readStored(Setting id) const;
    // Writes Valor of the row (never inserts one), bound as a parameter, and
    // updates the in-memory copy unless told not to.
    void write(Setting id, const QString& value, bool updateMemory = true);
    // Changes only the in-memory copy.
    void setInMemory(Setting id, const QString& value) { m_values.insert(int(id), value); }

    const QLocale& locale() const { return m_locale; }

private:
    static bool isWorkstationSetting(int id)
    {
        return id >= int(Setting::FormatoVenta) && id <= int(Setting::ModoVentaCredito);
    }
    Connection& connectionFor(Setting id) const;
    void accept(int id, const QString& value);

    ConnectionSource m_business;
    ConnectionSource m_configuration;
    SecretBox m_secrets;
    QLocale m_locale;
    QHash<int, QString> m_values;
};

} // namespace nopalia::data
