#pragma once

#include "core/Money.h"
#include "data/ConnectionFwd.h"
#include "data/Rows.h"
#include "pos/CutPrinting.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace nopalia::data {
class Workstation;
}

namespace nopalia::pos {

// The four amounts typed in the cut window.
struct CutAmounts
{
    core::Money saldoInicial; // opening float, "Cantidad Inicial"
    core::Money efectivo;     // cash counted
    core::Money tarjeta;      // card vouchers
    core::Money cheques;
};

// Which rows enter a cut. Per shift: the user's rows not yet cut, whatever
// their date. Per day: the rows of that day, only the user's unless the
// user is "Todos" (0).
struct CutSelection
{
    QDate day;
    int usuario = 0;
    bool perShift = false;
};

// Every sum of a cut, the expected amounts and the differences.
struct CutTotals
{
    core::Money total1, efectivo1, tarjeta1, cheque1; // sales
    core::Money cantidadretirada;                     // withdrawals
    core::Money totalcreditos;                        // credit granted
    core::Money totefectivo, tottarjeta, totcheque;   // credit payments
    core::Money totalefectivo, totaltarjetas, totalcheques;
    core::Money difefectivo, diftarjetas, difcheques;
};

struct CutReport
{
    CutTotals totals;
    Datasets datasets;
    ReportVariables variables;
};

// One statement of a cut, named after the dataset it fills.
struct CutQuery
{
    QString name;
    QString sql;
    data::Params params;
};

// The cash cut: the captured amounts of a user and day, the sums of the
// rows a selection takes, and the closing of a shift. Each sum is an SQL
// sum over a money column, so it stays exact.
class CashCut
{
public:
    static const QString AllUsers;
    static const QString MissingData;
    static const QString AlreadyOpen;
    static const QString CloseQuestion;
    static const QString TemplateBase; // "CorteDeCaja" + Mini/Laser

    // Over a bare connection the cut reads only: its writes are refused.
    explicit CashCut(data::Connection& db) : m_db(db) {}
    explicit CashCut(const data::Workstation& ws);

    // "Todos" with Id 0, then every user by name: Id, Nombre.
    data::Rows users() const;

    // The captured cut of that user and day (the first, when several).
    std::optional<data::Row> captured(QDate day, int usuario) const;
    // Saves the amounts on the captured cut of that user and day, or on a
    // new one dated that day at the current time; either way not yet cut.
    // Refused (empty when saved) without the right "Corte de Caja".
    QString capture(QDate day, int usuario, const CutAmounts& amounts);

    // The statements a selection runs, in order, for the datasets of the
    // report and for its sums.
    QList<CutQuery> queries(const CutSelection& selection) const;
    // Sums, datasets and variables of the cut; `counted` are the amounts
    // captured for it and `cajero` the text of the user list.
    CutReport compute(const CutSelection& selection, const CutAmounts& counted,
                      const QString& cajero) const;

    // Marks as cut every open row of the user in the six tables, in one
    // transaction: how many rows it marked, or the refusal (nothing marked)
    // without the right "Corte de Caja".
    struct Closing
    {
        int marked = 0;
        QString refusal;
    };
    Closing close(int usuario);

private:
    QString refusal() const;

    data::Connection& m_db;
    const data::Workstation* m_ws = nullptr;
};

} // namespace nopalia::pos
