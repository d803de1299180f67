#pragma once

#include "core/Money.h"
#include "data/Rows.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

namespace nopalia::data {
class Connection;
class Workstation;
enum class Right : int;
} // namespace nopalia::data

namespace nopalia::finance {

// `Tipo` of money and bank movements: money out is stored negative, money
// in positive.
enum class Direction
{
    Retiro = 1,
    Deposito = 2
};

// `Tipo` of a liability movement: a payment lowers the balance, an increase
// raises it.
enum class LiabilityChange
{
    Pago,
    Aumento
};

// A money movement as its dialog edits it; `amount` without sign.
struct Movement
{
    qint64 id = 0; // 0: a new movement
    QString titulo{};
    std::optional<qint64> categoria{};
    std::optional<core::Money> amount{};
    Direction tipo = Direction::Retiro;
    QString descripcion{};
    QDateTime fecha{};
    // A new movement with "Afectar Bancos": the account it also moves.
    std::optional<qint64> cuenta{};
};

struct BankMovement
{
    qint64 id = 0;
    std::optional<qint64> cuenta{};
    Direction tipo = Direction::Retiro;
    std::optional<core::Money> amount{};
    QString concepto{};
    QDateTime fecha{};
};

struct Asset
{
    qint64 id = 0;
    QString nombre{};
    std::optional<core::Money> precio{};
    std::optional<core::Money> precioReVenta{};
    std::optional<int> tiempoVida{}; // months
    QDateTime fecha{};
};

struct Liability
{
    qint64 id = 0;
    QString nombre{};
    std::optional<core::Money> cantidad{};
    QDateTime fecha{};
};

struct LiabilityMovement
{
    qint64 id = 0;
    std::optional<qint64> pasivo{};
    std::optional<core::Money> amount{};
    LiabilityChange tipo = LiabilityChange::Pago;
    QDateTime fecha{};
};

// The finance ledger: money movements beside the till, bank accounts and
// their movements, assets and liabilities. Each write is one transaction:
// a movement, the balances it moves and the balance snapshot land together
// or not at all. Balances change only by relative updates of the difference
// (so a register writing at the same time is never overwritten) and are
// never recomputed from the movements.
class Ledger
{
public:
    explicit Ledger(data::Workstation& ws);

    // Stored, refused with the text to show, or (liability movements without
    // a liability or amount) silently not written.
    struct Outcome
    {
        QString refusal;
        qint64 id = 0;
        bool done() const { return id != 0; }
        static Outcome refused(QString text) { return {std::move(text), 0}; }
    };

    static const QString FaltanDatos;
    static const QString CuentaInexistente;
    // `Categoria` of the movements cash purchases write.
    static constexpr qint64 CategoriaCompras = 999;

    // Money movements. A new one with `cuenta` also writes the bank movement,
    // moves that account's balance and takes the bank snapshot; a changed one
    // touches only its own row.
    Outcome storeMovement(const Movement& movement);
    // The bank movement made with it stays.
    Outcome removeMovement(qint64 id);
    std::optional<Movement> movement(qint64 id) const;

    Outcome storeCategory(qint64 id, const QString& categoria);
    // Whether or not movements use it.
    Outcome removeCategory(qint64 id);

    // A new account (id 0) starts with balance 0; the balance is never
    // written from here.
    Outcome storeAccount(qint64 id, const QString& cuenta, const QString& banco);
    // Its bank movements stay.
    Outcome removeAccount(qint64 id);
    core::Money accountsTotal() const;

    // A changed movement first leaves its old account, then enters the
    // chosen one. Refused when the movement's account no longer exists.
    Outcome storeBankMovement(const BankMovement& movement);
    Outcome removeBankMovement(qint64 id);
    std::optional<BankMovement> bankMovement(qint64 id) const;
    // Whether the account of a stored bank movement still exists.
    bool bankMovementAccountExists(qint64 id) const;

    Outcome storeAsset(const Asset& asset);
    Outcome removeAsset(qint64 id);
    std::optional<Asset> asset(qint64 id) const;
    // Straight-line value at `at`: cost less the share of (cost - resale)
    // for the whole months passed since the purchase.
    static core::Money assetValue(core::Money precio, core::Money precioReVenta, int tiempoVida,
                                  const QDate& fecha, const QDate& at);

    // A new liability starts with `Saldo` = `Cantidad`; a changed one keeps
    // its `Saldo`.
    Outcome storeLiability(const Liability& liability);
    // Its movements stay.
    Outcome removeLiability(qint64 id);
    std::optional<Liability> liability(qint64 id) const;

    Outcome storeLiabilityMovement(const LiabilityMovement& movement);
    Outcome removeLiabilityMovement(qint64 id);
    std::optional<LiabilityMovement> liabilityMovement(qint64 id) const;

    static QString directionName(int tipo);

private:
    void snapshotBanks();
    void snapshotLiabilities();
    void moveAccount(qint64 cuenta, core::Money by);
    void moveLiability(qint64 pasivo, core::Money by);
    // Deletes row `id` of `table` for a user with `right`.
    Outcome removeRow(data::Right right, const QString& table, qint64 id);
    std::optional<data::Row> rowById(const QString& table, qint64 id) const;
    // For a user with `right`, deletes the movement `id` of `table` (its
    // owner in column `owner`) once `takeOff` has undone it on the owner's
    // balance, then takes the `snapshot`; one document, the row held meanwhile.
    Outcome
    removeHeldMovement(data::Right right, qint64 id, const QString& table, const QString& owner,
                       const std::function<void(qint64 owner, core::Money cantidad)>& takeOff,
                       void (Ledger::*snapshot)());

    data::Workstation& m_ws;
    data::Connection& m_db;
};

} // namespace nopalia::finance
