/*
 * Provides CounterFixture, a test base that opens a fresh TestDatabase and signs a Workstation in
 * as the admin user. Its helpers insert users, products, sales, lines, credits, withdrawals and
 * payments row by row, with the columns the counter writes. Every helper goes through db(), the
 * TestDatabase's own connection, while ws runs on a second connection from t.openAnother(); code
 * under test and the checks therefore see the same data through different connections. Helpers
 * that take a user treat 0 as admin, and count, stock and revoke let tests read results and remove
 * rights.
 */
#pragma once

#include "TestDatabase.h"

#include "core/Money.h"
#include "data/Connection.h"
#include "data/Workstation.h"
#include "pos/CutPrinting.h"
#include "ui/Messages.h"

#include <QDateTime>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace nopalia::test {

// Money is stored as a QVariant-wrapped core::Money built from whole pesos, so pesos(400) gives
// 400.00.
inline QVariant pesos(qint64 p)
{
    return QVariant::fromValue(core::Money::fromPesos(p));
}

// A register signed in as "admin" on a fresh database, with rows of sales,
// credits, withdrawals and payments written the way the counter writes them.
class CounterFixture : public ::testing::Test
{
protected:
    // The workstation gets the temporary folder's path plus a trailing slash. Because folder is
    // declared before ws, it already exists when this initializer runs.
    CounterFixture() : ws(folder.path() + u'/')
    {
        ws.setCnn(t.openAnother());
        // admin is looked up by the user name 'admin', which the test database must already hold.
        // Every helper's default user of 0 resolves to this Id.
        admin = db().scalar("select Id from Tbl_App_Usuarios where Usuario = 'admin'").toInt();
        ws.setIdUsuario(admin);
    }

    data::Connection& db() { return t.db(); }

    int user(const QString& nombre)
    {
        return int(db().insertRow("Tbl_App_Usuarios",
                                  {{"Nombre", nombre}, {"Usuario", nombre}, {"Activo", true}}));
    }

    // tipo defaults to 1, and Costo is always written as 0.
    int product(const QString& nombre, qint64 precio1, double existencia, int tipo = 1,
                const QString& barras = {})
    {
        return int(db().insertRow("Tbl_App_Productos", {{"Nombre", nombre},
                                                        {"Precio1", pesos(precio1)},
                                                        {"Costo", pesos(0)},
                                                        {"Existencia", existencia},
                                                        {"TipoProducto", tipo},
                                                        {"CodigoDeBarras", barras}}));
    }

    void component(int kit, int part, double cantidad)
    {
        db().insertRow("Tbl_App_Componentes",
                       {{"Producto", kit}, {"Componente", part}, {"Cantidad", cantidad}});
    }

    // Reads Existencia straight from the table, so it reflects whatever the code under test
    // committed.
    double stock(int productId)
    {
        return db()
            .scalar("select Existencia from Tbl_App_Productos where Id = ?", {productId})
            .toDouble();
    }

    // Header fields of one sale. usuario 0 stands for admin, and fecha defaults to the moment the
    // struct is built.
    struct Sale
    {
        qint64 total = 0;
        qint64 efectivoPagado = 0;
        qint64 tarjeta = 0;
        qint64 cheque = 0;
        int usuario = 0;
        bool corte = false;
        QDateTime fecha = QDateTime::currentDateTime();
        bool credito = false;
    };

    int sale(const Sale& s)
    {
        // Efectivo and EfectivoPagado both get efectivoPagado, Cambio is 0, and Cliente and
        // Descuento are always 0.
        return int(db().insertRow("Tbl_App_Saldos", {{"Total", pesos(s.total)},
                                                     {"Fecha", s.fecha},
                                                     {"Tipo", QStringLiteral("Venta")},
                                                     {"Descuento", 0},
                                                     {"Efectivo", pesos(s.efectivoPagado)},
                                                     {"EfectivoPagado", pesos(s.efectivoPagado)},
                                                     {"Cambio", pesos(0)},
                                                     {"Tarjeta", pesos(s.tarjeta)},
                                                     {"Cheque", pesos(s.cheque)},
                                                     {"Factura", QStringLiteral("0")},
                                                     {"Credito", s.credito},
                                                     {"Cliente", 0},
                                                     {"Usuario", s.usuario ? s.usuario : admin},
                                                     {"Corte", s.corte}}));
    }

    // A line of a sale; every line carries the sale's total.
    int line(int saldo, int codigo, const QString& nombre, double cantidad, qint64 precio,
             qint64 total, const QDateTime& fecha = QDateTime::currentDateTime())
    {
        // Subtotal is precio × cantidad through Money::times, e.g. 2 × 50 = 100. Total is whatever
        // the caller passes, which the tests set to the sale total.
        return int(db().insertRow(
            "Tbl_App_Kardex",
            {{"Codigo", codigo},
             {"Nombre", nombre},
             {"Cantidad", cantidad},
             {"Precio", pesos(precio)},
             {"Subtotal", QVariant::fromValue(core::Money::fromPesos(precio).times(cantidad))},
             {"Total", pesos(total)},
             {"Fecha", fecha},
             {"Tipo", QStringLiteral("Venta")},
             {"Saldo", saldo},
             {"Usuario", admin},
             {"Corte", false}}));
    }

    int credit(int documento, qint64 saldo, int usuario = 0, bool corte = false,
               const QDateTime& fecha = QDateTime::currentDateTime())
    {
        // Cantidad and Saldo both hold the amount, marked unpaid with Status Sin Pago. documento
        // ties the row to a sale's Id.
        return int(db().insertRow("Tbl_App_Credito", {{"Cliente", 0},
                                                      {"Cantidad", pesos(saldo)},
                                                      {"Documento", documento},
                                                      {"Fecha", fecha},
                                                      {"Pagado", false},
                                                      {"Saldo", pesos(saldo)},
                                                      {"Status", QStringLiteral("Sin Pago")},
                                                      {"Usuario", usuario ? usuario : admin},
                                                      {"Corte", corte}}));
    }

    int withdrawal(qint64 cantidad, int usuario = 0, bool corte = false,
                   const QDateTime& fecha = QDateTime::currentDateTime())
    {
        // Responsable and Motivo are fixed; only the amount, user, cut flag and date vary.
        return int(
            db().insertRow("Tbl_App_KardexRetiros", {{"Fecha", fecha},
                                                     {"Cantidad", pesos(cantidad)},
                                                     {"Responsable", QStringLiteral("Lupita")},
                                                     {"Motivo", 0},
                                                     {"Usuario", usuario ? usuario : admin},
                                                     {"Corte", corte}}));
    }

    int payment(qint64 efectivo, qint64 tarjeta = 0, qint64 cheque = 0, int usuario = 0,
                bool corte = false, const QDateTime& fecha = QDateTime::currentDateTime())
    {
        // Cantidad is the sum of the three parts, so payment(100, 50) gives 150. Credito and
        // Cliente are always 0.
        return int(db().insertRow("Tbl_App_KardexCredito",
                                  {{"Credito", 0},
                                   {"Cantidad", pesos(efectivo + tarjeta + cheque)},
                                   {"Fecha", fecha},
                                   {"Cliente", 0},
                                   {"Efectivo", pesos(efectivo)},
                                   {"Tarjeta", pesos(tarjeta)},
                                   {"Cheque", pesos(cheque)},
                                   {"Usuario", usuario ? usuario : admin},
                                   {"Corte", corte}}));
    }

    // Runs a count query and returns its single value as an int.
    int count(const QString& sqlCount, const data::Params& params = {})
    {
        return db().scalar(sqlCount, params).toInt();
    }

    // Deletes the admin's permission row for that module; the tests use this to turn a right off.
    void revoke(int modulo)
    {
        db().exec("delete from tbl_app_permisos where Usuario = ? and Modulo = ?", {admin, modulo});
    }

    // Values fill format, printer, mode and copies in that order, in memory only; settings not
    // reached by the list are left as they were.
    void printSettings(data::PrintedDocument document, std::initializer_list<QString> values)
    {
        const data::PrintSettingIds p = data::SettingsStore::printSettingIds(document);
        const data::Setting ids[4] = {p.format, p.printer, p.mode, p.copies};
        int i = 0;
        for (const QString& v : values)
            ws.settings().setInMemory(ids[i++], v);
    }

    // Declaration order matters: folder and t are built before ws, whose constructor uses folder
    // and whose body uses t.
    QTemporaryDir folder;
    TestDatabase t;
    data::Workstation ws;
    int admin = 0;
    ui::ScriptedMessages messages;
    pos::RecordingDocumentOutput output;
};

} // namespace nopalia::test
