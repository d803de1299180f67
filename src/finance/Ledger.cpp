/*
 * Carries out the finance ledger's reads and writes on the workstation's connection. Each public
 * store or remove first asks the workstation for a refusal text for the needed right, then checks
 * required fields. Writes that move a balance run inside data::retryOnConflict with a
 * data::Transaction. They change the movement row, shift the owning account or liability by a
 * relative amount through moveAccount or moveLiability, and append a balance snapshot before
 * commit. Reads go through rowById and turn stored signed amounts back into an unsigned amount
 * plus a direction.
 */
#include "finance/Ledger.h"

#include "data/Connection.h"
#include "data/FixedRows.h"
#include "data/Retry.h"
#include "data/Transaction.h"
#include "data/Workstation.h"

namespace nopalia::finance {

using core::Money;
using data::Right;

const QString Ledger::FaltanDatos = QStringLiteral("Faltan datos importantes, gracias");
const QString Ledger::CuentaInexistente =
    QStringLiteral("No se puede modificar un movimiento de una cuenta que ya no existe gracias");

namespace {

// Wraps Money in a QVariant so it can be bound as a statement parameter next to plain ids and
// texts.
QVariant money(Money m)
{
    return QVariant::fromValue(m);
}

// Applies the sign rule whatever sign was typed: Retiro with 50 or -50 gives -50, and Deposito
// with either gives 50.
Money signedAmount(Direction tipo, Money amount)
{
    return tipo == Direction::Retiro ? -amount.abs() : amount.abs();
}

// Only 1 reads as Retiro; 2, 0 or any other stored value reads as Deposito.
Direction directionOf(qint64 tipo)
{
    return tipo == 1 ? Direction::Retiro : Direction::Deposito;
}

} // namespace

Ledger::Ledger(data::Workstation& ws) : m_ws(ws), m_db(ws.cnn())
{}

// Takes the raw int so callers can pass stored Tipo values without a cast. It follows the same
// rule as directionOf.
QString Ledger::directionName(int tipo)
{
    return tipo == 1 ? QStringLiteral("Retiro") : QStringLiteral("Depósito");
}

// Appends one history row per account with its current Saldo and the dialect's now() expression.
// Callers run it after moving balances in the same transaction, so the history holds the new
// values.
void Ledger::snapshotBanks()
{
    m_db.exec(QStringLiteral("insert into Tbl_Hist_Bancos (cuenta, saldo, fecha) "
                             "select Id, Saldo, ") +
              m_db.dialect().now() + QStringLiteral(" from Tbl_App_CuentasBancos"));
}

void Ledger::snapshotLiabilities()
{
    m_db.exec(QStringLiteral("insert into Tbl_Hist_Pasivos (pasivo, saldo, fecha) "
                             "select Id, Saldo, ") +
              m_db.dialect().now() + QStringLiteral(" from tbl_app_pasivos"));
}

// Adds `by` to the stored balance instead of writing a total, so a negative `by` withdraws; e.g.
// Saldo 500 with by -120 leaves 380.
void Ledger::moveAccount(qint64 cuenta, Money by)
{
    m_db.exec(QStringLiteral("update Tbl_App_CuentasBancos set Saldo = Saldo + ? where Id = ?"),
              {money(by), cuenta});
}

void Ledger::moveLiability(qint64 pasivo, Money by)
{
    m_db.exec(QStringLiteral("update tbl_app_pasivos set Saldo = Saldo + ? where Id = ?"),
              {money(by), pasivo});
}

// Table names below are this file's own constants, never input.

Ledger::Outcome Ledger::removeRow(Right right, const QString& table, qint64 id)
{
    // A non-empty text from the workstation means the right is missing.
    if (QString refusal = m_ws.refusedWithout({right}); !refusal.isEmpty())
        return Outcome::refused(refusal);
    // The Outcome carries `id` whether or not a row matched, so removing an id that is already
    // gone still reports done.
    m_db.exec(QStringLiteral("delete from %1 where Id = ?").arg(table), {id});
    return {QString(), id};
}

// Returns the first row matched, or nothing when the id is absent. Callers read columns by name
// from `select *`.
std::optional<data::Row> Ledger::rowById(const QString& table, qint64 id) const
{
    const data::Rows rows =
        m_db.query(QStringLiteral("select * from %1 where Id = ?").arg(table), {id});
    if (rows.isEmpty())
        return std::nullopt;
    return rows.first();
}

Ledger::Outcome
Ledger::removeHeldMovement(Right right, qint64 id, const QString& table, const QString& owner,
                           const std::function<void(qint64 owner, Money cantidad)>& takeOff,
                           void (Ledger::*snapshot)())
{
    if (QString refusal = m_ws.refusedWithout({right}); !refusal.isEmpty())
        return Outcome::refused(refusal);
    // The read, undo, delete and snapshot all run inside one transaction in this lambda. A missing
    // row returns before commit, having written nothing.
    return data::retryOnConflict(m_db, [&]() -> Outcome {
        data::Transaction tx(m_db);
        // Reads the owner id and the signed amount with the dialect's forUpdate() suffix, so the
        // amount undone is the one stored while the row is held.
        const data::Rows old = m_db.query(
            QStringLiteral("select %1, Cantidad from %2 where Id = ?").arg(owner, table) +
                m_db.dialect().forUpdate(),
            {id});
        // Already removed by another register: nothing to take off.
        if (old.isEmpty())
            return {QString(), id};
        // takeOff receives the stored signed amount. Each caller negates it or keeps it, depending
        // on how the balance was first moved.
        takeOff(old.first().integer(owner), old.first().money("Cantidad"));
        m_db.exec(QStringLiteral("delete from %1 where Id = ?").arg(table), {id});
        (this->*snapshot)();
        tx.commit();
        return {QString(), id};
    });
}

// ---- money movements ------------------------------------------------------

Ledger::Outcome Ledger::storeMovement(const Movement& m)
{
    if (QString refusal = m_ws.refusedWithout({Right::Finanzas}); !refusal.isEmpty())
        return Outcome::refused(refusal);
    // Categoria and amount are required. A new movement whose cuenta is set but 0 is refused too.
    // For an existing id cuenta is not checked, since only new movements touch banks.
    if (!m.categoria || !m.amount || (m.id == 0 && m.cuenta && *m.cuenta == 0))
        return Outcome::refused(FaltanDatos);
    // The amount is signed once, outside the lambda: Retiro 80 becomes -80, which is stored in
    // both tables and added to the account.
    const Money cantidad = signedAmount(m.tipo, *m.amount);
    return data::retryOnConflict(m_db, [&]() -> Outcome {
        data::Transaction tx(m_db);
        qint64 id = m.id;
        if (id == 0) {
            id = m_db.insertRow(QStringLiteral("Tbl_App_MovimientosFinanzas"),
                                {{"Titulo", m.titulo},
                                 {"Categoria", *m.categoria},
                                 {"Cantidad", money(cantidad)},
                                 {"Tipo", int(m.tipo)},
                                 {"Descripcion", m.descripcion},
                                 {"Fecha", m.fecha}});
            // Only on insert: editing the movement later leaves its bank row and the account
            // balance as they were.
            if (m.cuenta) {
                // Concepto joins the title and description with '-', e.g. Renta and local give
                // Renta-local.
                m_db.insertRow(QStringLiteral("Tbl_App_Bancos"),
                               {{"Cuenta", *m.cuenta},
                                {"Tipo", int(m.tipo)},
                                {"Cantidad", money(cantidad)},
                                {"Concepto", m.titulo + u'-' + m.descripcion},
                                {"Fecha", m.fecha}});
                moveAccount(*m.cuenta, cantidad);
                snapshotBanks();
            }
        } else {
            // Rewrites every column, including the newly signed Cantidad, with no balance
            // adjustment.
            m_db.exec(
                QStringLiteral("update Tbl_App_MovimientosFinanzas set Titulo = ?, "
                               "Categoria = ?, Cantidad = ?, Tipo = ?, Descripcion = ?, "
                               "Fecha = ? where Id = ?"),
                {m.titulo, *m.categoria, money(cantidad), int(m.tipo), m.descripcion, m.fecha, id});
        }
        tx.commit();
        return {QString(), id};
    });
}

Ledger::Outcome Ledger::removeMovement(qint64 id)
{
    return removeRow(Right::Finanzas, QStringLiteral("Tbl_App_MovimientosFinanzas"), id);
}

std::optional<Movement> Ledger::movement(qint64 id) const
{
    const std::optional<data::Row> row = rowById(QStringLiteral("Tbl_App_MovimientosFinanzas"), id);
    if (!row)
        return std::nullopt;
    const data::Row& r = *row;
    Movement m;
    m.id = id;
    m.titulo = r.text("Titulo");
    // A null Categoria leaves the optional empty, so storing the movement back unchanged would be
    // refused with FaltanDatos.
    if (!r.isNull("Categoria"))
        m.categoria = r.integer("Categoria");
    // The stored Cantidad is signed. Its absolute value plus Tipo rebuilds what the dialog edits,
    // e.g. -80 with Tipo 1 reads as Retiro 80.
    m.amount = r.money("Cantidad").abs();
    m.tipo = directionOf(r.integer("Tipo"));
    m.descripcion = r.text("Descripcion");
    m.fecha = r.dateTime("Fecha");
    return m;
}

// ---- categories and accounts ---------------------------------------------

Ledger::Outcome Ledger::storeCategory(qint64 id, const QString& categoria)
{
    if (QString refusal = m_ws.refusedWithout({Right::CategoriasESDinero}); !refusal.isEmpty())
        return Outcome::refused(refusal);
    // Id 0 inserts and returns the new key. Any other id updates that row, and the id passed in is
    // returned even when no row matched.
    if (id == 0)
        return {QString(), m_db.insertRow(QStringLiteral("tbl_app_categoriasfinanzas"),
                                          {{"Categoria", categoria}})};
    m_db.exec(QStringLiteral("update tbl_app_categoriasfinanzas set Categoria = ? where Id = ?"),
              {categoria, id});
    return {QString(), id};
}

Ledger::Outcome Ledger::removeCategory(qint64 id)
{
    return removeRow(Right::CategoriasESDinero, QStringLiteral("tbl_app_categoriasfinanzas"), id);
}

Ledger::Outcome Ledger::storeAccount(qint64 id, const QString& cuenta, const QString& banco)
{
    if (QString refusal = m_ws.refusedWithout({Right::Cuentas}); !refusal.isEmpty())
        return Outcome::refused(refusal);
    if (id == 0)
        return {QString(),
                m_db.insertRow(QStringLiteral("Tbl_App_CuentasBancos"),
                               {{"Cuenta", cuenta}, {"Banco", banco}, {"Saldo", money(Money())}})};
    // The update leaves Saldo alone; balances change only through moveAccount.
    m_db.exec(QStringLiteral("update Tbl_App_CuentasBancos set Cuenta = ?, Banco = ? where Id = ?"),
              {cuenta, banco, id});
    return {QString(), id};
}

Ledger::Outcome Ledger::removeAccount(qint64 id)
{
    return removeRow(Right::Cuentas, QStringLiteral("Tbl_App_CuentasBancos"), id);
}

Money Ledger::accountsTotal() const
{
    return data::convert::money(
        m_db.scalar(QStringLiteral("select sum(Saldo) as total from Tbl_App_CuentasBancos")));
}

// ---- bank movements ---------------------------------------------------------

Ledger::Outcome Ledger::storeBankMovement(const BankMovement& m)
{
    if (QString refusal = m_ws.refusedWithout({Right::MovimientosBancos}); !refusal.isEmpty())
        return Outcome::refused(refusal);
    // A missing account or amount is refused before any transaction starts.
    if (!m.cuenta || !m.amount)
        return Outcome::refused(FaltanDatos);
    const Money cantidad = signedAmount(m.tipo, *m.amount);
    return data::retryOnConflict(m_db, [&]() -> Outcome {
        data::Transaction tx(m_db);
        qint64 id = m.id;
        // A new row affects only the chosen account, through moveAccount after the branch.
        if (id == 0) {
            id = m_db.insertRow(QStringLiteral("Tbl_App_Bancos"), {{"Cuenta", *m.cuenta},
                                                                   {"Tipo", int(m.tipo)},
                                                                   {"Cantidad", money(cantidad)},
                                                                   {"Concepto", m.concepto},
                                                                   {"Fecha", m.fecha}});
        } else {
            // Held, so a register deleting or changing it meanwhile waits and
            // the old amount taken off is the one stored.
            const data::Rows old = m_db.query(
                QStringLiteral("select Cuenta, Cantidad from Tbl_App_Bancos where Id = ?") +
                    m_db.dialect().forUpdate(),
                {id});
            // Refused when the row has vanished or its stored account was deleted. At this point
            // nothing has been written in this attempt, and the return comes before commit.
            if (old.isEmpty() ||
                m_db.query(QStringLiteral("select Id from Tbl_App_CuentasBancos where Id = ?"),
                           {old.first().value("Cuenta")})
                    .isEmpty())
                return Outcome::refused(CuentaInexistente);
            // Undoes the old effect on the old account using the stored signed amount: a stored
            // -100 adds 100 back.
            moveAccount(old.first().integer("Cuenta"), -old.first().money("Cantidad"));
            m_db.exec(QStringLiteral("update Tbl_App_Bancos set Cuenta = ?, Tipo = ?, "
                                     "Cantidad = ?, Concepto = ?, Fecha = ? where Id = ?"),
                      {*m.cuenta, int(m.tipo), money(cantidad), m.concepto, m.fecha, id});
        }
        // Applies the new amount to the chosen account in both cases. E.g. editing a withdrawal of
        // 100 on account 3 into a deposit of 40 on account 5 gives account 3 +100 and account 5
        // +40. On a single account the net change would be +140.
        moveAccount(*m.cuenta, cantidad);
        snapshotBanks();
        tx.commit();
        return {QString(), id};
    });
}

Ledger::Outcome Ledger::removeBankMovement(qint64 id)
{
    // Bank balances were moved by +Cantidad, so taking off passes its negative.
    return removeHeldMovement(
        Right::MovimientosBancos, id, QStringLiteral("Tbl_App_Bancos"), QStringLiteral("Cuenta"),
        [this](qint64 cuenta, Money cantidad) { moveAccount(cuenta, -cantidad); },
        &Ledger::snapshotBanks);
}

std::optional<BankMovement> Ledger::bankMovement(qint64 id) const
{
    const std::optional<data::Row> row = rowById(QStringLiteral("Tbl_App_Bancos"), id);
    if (!row)
        return std::nullopt;
    const data::Row& r = *row;
    BankMovement m;
    m.id = id;
    if (!r.isNull("Cuenta"))
        m.cuenta = r.integer("Cuenta");
    m.tipo = directionOf(r.integer("Tipo"));
    m.amount = r.money("Cantidad").abs();
    m.concepto = r.text("Concepto");
    m.fecha = r.dateTime("Fecha");
    return m;
}

// Uses an inner join, so the result is false both when the movement is gone and when its account
// was deleted.
bool Ledger::bankMovementAccountExists(qint64 id) const
{
    return !m_db.query(QStringLiteral("select c.Id from Tbl_App_Bancos b "
                                      "join Tbl_App_CuentasBancos c on c.Id = b.Cuenta "
                                      "where b.Id = ?"),
                       {id})
                .isEmpty();
}

// ---- assets -----------------------------------------------------------------

Ledger::Outcome Ledger::storeAsset(const Asset& a)
{
    if (QString refusal = m_ws.refusedWithout({Right::Activos}); !refusal.isEmpty())
        return Outcome::refused(refusal);
    // Name, both prices and life length are required; the date is not checked.
    if (a.nombre.isEmpty() || !a.precio || !a.precioReVenta || !a.tiempoVida)
        return Outcome::refused(FaltanDatos);
    if (a.id == 0)
        return {QString(), m_db.insertRow(QStringLiteral("tbl_app_activos"),
                                          {{"Nombre", a.nombre},
                                           {"Precio", money(*a.precio)},
                                           {"PrecioReVenta", money(*a.precioReVenta)},
                                           {"TiempoVida", *a.tiempoVida},
                                           {"Fecha", a.fecha}})};
    m_db.exec(QStringLiteral("update tbl_app_activos set Nombre = ?, Precio = ?, "
                             "PrecioReVenta = ?, TiempoVida = ?, Fecha = ? where Id = ?"),
              {a.nombre, money(*a.precio), money(*a.precioReVenta), *a.tiempoVida, a.fecha, a.id});
    return {QString(), a.id};
}

Ledger::Outcome Ledger::removeAsset(qint64 id)
{
    return removeRow(Right::Activos, QStringLiteral("tbl_app_activos"), id);
}

std::optional<Asset> Ledger::asset(qint64 id) const
{
    const std::optional<data::Row> row = rowById(QStringLiteral("tbl_app_activos"), id);
    if (!row)
        return std::nullopt;
    const data::Row& r = *row;
    return Asset{id,
                 r.text("Nombre"),
                 r.money("Precio"),
                 r.money("PrecioReVenta"),
                 r.toInt("TiempoVida"),
                 r.dateTime("Fecha")};
}

Money Ledger::assetValue(Money precio, Money precioReVenta, int tiempoVida, const QDate& fecha,
                         const QDate& at)
{
    // A life of 0 or less means no depreciation, and it also keeps the division below from
    // dividing by zero.
    if (tiempoVida <= 0)
        return precio;
    // Counts calendar months between the dates. E.g. bought on the 15th and valued on the 10th
    // four months later gives 4, then 3 after the day check.
    int months = (at.year() - fecha.year()) * 12 + (at.month() - fecha.month());
    if (at.day() < fecha.day())
        --months; // only whole months count
    // A valuation date before the purchase gives 0 months, so the value is the full price.
    months = std::max(months, 0);
    // Exact: the loss per month is divided once, after the multiplication.
    const std::int64_t loss = (precio.raw() - precioReVenta.raw()) * months / tiempoVida;
    // In raw units: price 120000, resale 20000, life 10 and 3 months give a loss of 100000 * 3 /
    // 10 = 30000 and a value of 90000. Integer division truncates, and months are not capped at
    // tiempoVida.
    return precio - Money::fromRaw(loss);
}

// ---- liabilities -------------------------------------------------------------

Ledger::Outcome Ledger::storeLiability(const Liability& l)
{
    if (QString refusal = m_ws.refusedWithout({Right::Pasivos}); !refusal.isEmpty())
        return Outcome::refused(refusal);
    if (l.nombre.isEmpty() || !l.cantidad)
        return Outcome::refused(FaltanDatos);
    return data::retryOnConflict(m_db, [&]() -> Outcome {
        data::Transaction tx(m_db);
        qint64 id = l.id;
        // A new liability's balance starts equal to its amount. An edit rewrites Nombre, Cantidad
        // and Fecha but not Saldo, so movements already applied keep counting.
        if (id == 0)
            id =
                m_db.insertRow(QStringLiteral("tbl_app_pasivos"), {{"Nombre", l.nombre},
                                                                   {"Cantidad", money(*l.cantidad)},
                                                                   {"Fecha", l.fecha},
                                                                   {"Saldo", money(*l.cantidad)}});
        else
            m_db.exec(QStringLiteral("update tbl_app_pasivos set Nombre = ?, Cantidad = ?, "
                                     "Fecha = ? where Id = ?"),
                      {l.nombre, money(*l.cantidad), l.fecha, id});
        // The snapshot is taken on both insert and edit, though only an insert changes a balance.
        snapshotLiabilities();
        tx.commit();
        return {QString(), id};
    });
}

Ledger::Outcome Ledger::removeLiability(qint64 id)
{
    if (QString refusal = m_ws.refusedWithout({Right::Pasivos}); !refusal.isEmpty())
        return Outcome::refused(refusal);
    return data::retryOnConflict(m_db, [&]() -> Outcome {
        data::Transaction tx(m_db);
        m_db.exec(QStringLiteral("delete from tbl_app_pasivos where Id = ?"), {id});
        // Runs after the delete, so the removed liability gets no row in this snapshot.
        snapshotLiabilities();
        tx.commit();
        return {QString(), id};
    });
}

std::optional<Liability> Ledger::liability(qint64 id) const
{
    const std::optional<data::Row> row = rowById(QStringLiteral("tbl_app_pasivos"), id);
    if (!row)
        return std::nullopt;
    const data::Row& r = *row;
    return Liability{id, r.text("Nombre"), r.money("Cantidad"), r.dateTime("Fecha")};
}

Ledger::Outcome Ledger::storeLiabilityMovement(const LiabilityMovement& m)
{
    if (QString refusal = m_ws.refusedWithout({Right::MovimientosPasivos}); !refusal.isEmpty())
        return Outcome::refused(refusal);
    // Returns an empty Outcome: id 0 and no text, so done() is false and no message is shown.
    if (!m.pasivo || !m.amount)
        return {};
    // What the balance goes down by: positive for a payment.
    const Money cantidad = m.tipo == LiabilityChange::Pago ? m.amount->abs() : -m.amount->abs();
    // Tipo is stored here as the text Pago or Aumento, unlike the integer Tipo of money and bank
    // movements.
    const QString tipo =
        m.tipo == LiabilityChange::Pago ? QStringLiteral("Pago") : QStringLiteral("Aumento");
    return data::retryOnConflict(m_db, [&]() -> Outcome {
        data::Transaction tx(m_db);
        qint64 id = m.id;
        if (id == 0) {
            id = m_db.insertRow(QStringLiteral("Tbl_App_MovimientosPasivos"),
                                {{"Pasivo", *m.pasivo},
                                 {"Cantidad", money(cantidad)},
                                 {"Tipo", tipo},
                                 {"Fecha", m.fecha}});
        } else {
            // The old row is held through forUpdate(), so the amount given back is the one stored.
            const data::Rows old =
                m_db.query(QStringLiteral("select Pasivo, Cantidad from "
                                          "Tbl_App_MovimientosPasivos where Id = ?") +
                               m_db.dialect().forUpdate(),
                           {id});
            // A vanished row gives an empty Outcome, whereas storeBankMovement refuses with a
            // text.
            if (old.isEmpty())
                return {};
            // Adds the old stored amount back, undoing its earlier subtraction from the old
            // liability before the new values are written.
            moveLiability(old.first().integer("Pasivo"), old.first().money("Cantidad"));
            m_db.exec(QStringLiteral("update Tbl_App_MovimientosPasivos set Pasivo = ?, "
                                     "Cantidad = ?, Tipo = ?, Fecha = ? where Id = ?"),
                      {*m.pasivo, money(cantidad), tipo, m.fecha, id});
        }
        // Subtracts the stored amount. A Pago of 300 stores 300 and Saldo drops by 300; an Aumento
        // of 300 stores -300 and Saldo rises by 300.
        moveLiability(*m.pasivo, -cantidad);
        snapshotLiabilities();
        tx.commit();
        return {QString(), id};
    });
}

Ledger::Outcome Ledger::removeLiabilityMovement(qint64 id)
{
    // Liability balances were moved by -Cantidad, so taking off adds the stored amount back.
    return removeHeldMovement(
        Right::MovimientosPasivos, id, QStringLiteral("Tbl_App_MovimientosPasivos"),
        QStringLiteral("Pasivo"),
        [this](qint64 pasivo, Money cantidad) { moveLiability(pasivo, cantidad); },
        &Ledger::snapshotLiabilities);
}

std::optional<LiabilityMovement> Ledger::liabilityMovement(qint64 id) const
{
    const std::optional<data::Row> row = rowById(QStringLiteral("Tbl_App_MovimientosPasivos"), id);
    if (!row)
        return std::nullopt;
    const data::Row& r = *row;
    LiabilityMovement m;
    m.id = id;
    if (!r.isNull("Pasivo"))
        m.pasivo = r.integer("Pasivo");
    m.amount = r.money("Cantidad").abs();
    // Any Tipo text other than exactly Pago reads as Aumento.
    m.tipo =
        r.text("Tipo") == QStringLiteral("Pago") ? LiabilityChange::Pago : LiabilityChange::Aumento;
    m.fecha = r.dateTime("Fecha");
    return m;
}

} // namespace nopalia::finance
