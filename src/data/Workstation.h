#pragma once

#include "data/ConnectionFwd.h"
#include "data/DatabaseLocation.h"
#include "data/SettingsStore.h"

#include <QLocale>
#include <QString>

#include <initializer_list>
#include <memory>

namespace nopalia::data {

// What the main window owns for the whole run and every screen shares: the
// business connection `cnn`, the configuration connection `cnn2`, the
// in-memory settings, the signed-in user, the program folder, the right
// check and the merchandise snapshot. Passed down, never global.
class Workstation
{
public:
    explicit Workstation(QString carpetaSistema,
                         QLocale locale = QLocale(QLocale::Spanish, QLocale::Mexico));
    ~Workstation();
    Workstation(const Workstation&) = delete;
    Workstation& operator=(const Workstation&) = delete;

    // The business database; throws DbError when it is not open.
    Connection& cnn() const;
    // The configuration database; throws DbError when it is not open.
    Connection& cnn2() const;
    bool hasCnn() const { return m_cnn != nullptr; }
    bool hasCnn2() const { return m_cnn2 != nullptr; }
    void setCnn(std::unique_ptr<Connection> connection);
    void setCnn2(std::unique_ptr<Connection> connection);

    SettingsStore& settings() { return m_settings; }
    const SettingsStore& settings() const { return m_settings; }

    int IdUsuario() const { return m_idUsuario; }
    void setIdUsuario(int id) { m_idUsuario = id; }
    // The program folder with its trailing separator.
    const QString& CarpetaSistema() const { return m_carpetaSistema; }
    void setCarpetaSistema(const QString& folder) { m_carpetaSistema = folder; }
    // The workstation's number and currency format.
    const QLocale& locale() const { return m_locale; }
    // The deployment database password (PostgreSQL).
    const QString& databasePassword() const { return m_databaseAccess.password; }
    void setDatabasePassword(const QString& p) { m_databaseAccess.password = p; }
    // The password with the TLS settings of nopalia.conf.
    const DatabaseAccess& databaseAccess() const { return m_databaseAccess; }
    void setDatabaseAccess(DatabaseAccess access) { m_databaseAccess = std::move(access); }

    // Whether the signed-in user holds the right `modulo`; asked of the
    // database every time, so a right granted elsewhere counts at once.
    bool TienePermiso(Right modulo) const;
    // What an operation answers when the signed-in user lacks its right:
    // the text of refusedWithout() below.
    static const QString SinPermiso;
    // SinPermiso when the user lacks any of `modulos` (asked of the database
    // now, like TienePermiso), empty when every one is held. Operations call
    // it before they touch anything, so a right removed on another register
    // counts even while a screen is open.
    QString refusedWithout(std::initializer_list<Right> modulos) const;
    // Appends to Tbl_Hist_Mercancias one row per family whose merchandise
    // value changed since the last record, with its current value; the
    // latest row per family at or before a date stays that day's value.
    void RegistraMercancias() const;
    // Recomputes every family's value from the stock rows and appends a row
    // for each (the balance sheet, after imports).
    void recordAllMerchandise() const;

private:
    QString m_carpetaSistema;
    QLocale m_locale;
    DatabaseAccess m_databaseAccess;
    std::unique_ptr<Connection> m_cnn;
    std::unique_ptr<Connection> m_cnn2;
    SettingsStore m_settings;
    int m_idUsuario = 0;
};

} // namespace nopalia::data
