/*
 * Raises or lowers the chosen price columns of every product in the ticked families, except the
 * listed product Ids. A percentage and a fixed amount can each be applied, and both run in one
 * transaction that is retried as a whole on conflict. Percentages are worked out in integer SQL
 * with half-even rounding. The right to change prices is checked before anything runs. product
 * finds one product by Id or barcode for the exception list.
 */
#include "inventory/MassPriceChange.h"

#include "data/Connection.h"
#include "data/Retry.h"
#include "data/Transaction.h"
#include "data/Workstation.h"

#include <QStringList>

namespace nopalia::inventory {

namespace {

// A percentage is applied in ten-thousandths of a percent: price (in
// ten-thousandths of a peso) x that / 1 000 000 stays inside 64 bits for any
// price a shop keeps.
constexpr qint64 PercentScale = 1'000'000;

// For n = 3 it returns "?,?,?"; for n = 0 it returns an empty string.
QString placeholders(qsizetype n)
{
    QStringList marks;
    for (qsizetype i = 0; i < n; ++i)
        marks << QStringLiteral("?");
    return marks.join(u',');
}

// column +/- round_half_even(column * ? / 1 000 000), in integer arithmetic
// both engines share. Column names come from a fixed list, never from input.
QString percentExpression(const QString& column, bool up, data::Params& params, qint64 factor)
{
    // Rounding works on the absolute product, and the sign is put back afterwards. With a 1 000
    // 000 divisor, 2 500 000 rounds to 2 and 3 500 000 rounds to 4.
    const QString x = QStringLiteral("abs(%1 * ?)").arg(column);
    const QString d = QString::number(PercentScale);
    const QString rounded =
        QStringLiteral("(%1 / %2 + case when %1 % %2 * 2 > %2 or (%1 % %2 * 2 = %2 and "
                       "(%1 / %2) % 2 = 1) then 1 else 0 end)")
            .arg(x, d);
    // The result holds nine placeholders: one in the sign test and four in each branch. They are
    // counted from the built string, so the parameters always match its text.
    const QString sql = QStringLiteral("%1 %2 case when %1 * ? < 0 then -%3 else %3 end")
                            .arg(column, up ? QStringLiteral("+") : QStringLiteral("-"), rounded);
    // Every placeholder of the expression is the same factor.
    for (qsizetype i = sql.count(u'?'); i > 0; --i)
        params << factor;
    return sql;
}

} // namespace

const QString MassPriceChange::Question =
    QStringLiteral("¿Estas seguro de querer aplicar los cambios seleccionados a los precios?");
const QString MassPriceChange::Done = QStringLiteral("Se han realizado los cambios.");
const QString MassPriceChange::ClearQuestion =
    QStringLiteral("¿Borrar todos los datos capturados en esta pantalla?");

MassPriceChange::Outcome MassPriceChange::apply(const MassPriceRequest& request)
{
    // Without the right, nothing runs, and the refusal comes back with a count of 0.
    if (QString refusal = m_ws.refusedWithout({data::Right::CambioMasivoDePrecios});
        !refusal.isEmpty())
        return {refusal, 0};
    // No family ticked changes no product: nothing to run.
    if (request.families.isEmpty())
        return {};

    // The where parameters are built once and appended after each statement's own parameters,
    // because the set clause comes before the where clause in the SQL.
    data::Params where;
    QString condition =
        QStringLiteral(" where Familia in (%1)").arg(placeholders(request.families.size()));
    for (qint64 f : request.families)
        where << f;
    if (!request.exceptions.isEmpty()) {
        condition +=
            QStringLiteral(" and Id not in (%1)").arg(placeholders(request.exceptions.size()));
        for (qint64 id : request.exceptions)
            where << id;
    }

    struct Statement
    {
        QString sql;
        data::Params params;
    };
    QList<Statement> statements;
    if (request.percent) {
        // Millionths of a percent to ten-thousandths of a percent.
        const qint64 factor = request.percent->millionths() / 100;
        // prices[i] chooses column Precio(i+1), from Precio1 to Precio5.
        for (int i = 0; i < 5; ++i) {
            if (!request.prices[i])
                continue;
            const QString column = QStringLiteral("Precio%1").arg(i + 1);
            Statement s;
            s.sql =
                QStringLiteral("update Tbl_App_Productos set %1 = %2")
                    .arg(column, percentExpression(column, request.percentUp, s.params, factor));
            s.sql += condition;
            s.params += where;
            statements << s;
        }
    }
    // The amount statements are listed after the percentage ones, so with both chosen the amount
    // is applied to the already changed price.
    if (request.amount) {
        for (int i = 0; i < 5; ++i) {
            if (!request.prices[i])
                continue;
            const QString column = QStringLiteral("Precio%1").arg(i + 1);
            Statement s;
            s.sql = QStringLiteral("update Tbl_App_Productos set %1 = %1 %2 ?")
                        .arg(column, request.amountUp ? QStringLiteral("+") : QStringLiteral("-"));
            s.params << qint64(request.amount->raw());
            s.sql += condition;
            s.params += where;
            statements << s;
        }
    }

    data::Connection& db = m_ws.cnn();
    // The transaction is opened inside the lambda, so each retry starts a fresh one and runs every
    // statement again.
    data::retryOnConflict(db, [&] {
        data::Transaction tx(db);
        for (const Statement& s : statements)
            db.exec(s.sql, s.params);
        tx.commit();
    });
    // The count is the number of update statements run, not the number of products changed.
    return {{}, int(statements.size())};
}

std::optional<Choice> MassPriceChange::product(const QString& code)
{
    const QString typed = code.trimmed();
    if (typed.isEmpty())
        return std::nullopt;
    bool whole = false;
    // Text that is not a whole number searches Id 0, so only a barcode can match it.
    const qint64 asId = typed.toLongLong(&whole);
    const data::Rows found =
        m_ws.cnn().query(QStringLiteral("select Id, Nombre from Tbl_App_Productos where Id = ? or "
                                        "CodigoDeBarras = ? order by Id"),
                         {whole ? asId : qint64(0), typed});
    if (found.isEmpty())
        return std::nullopt;
    // When one code matches a row by Id and another by barcode, the lower Id is returned.
    return Choice{found.first().integer("Id"), found.first().text("Nombre")};
}

} // namespace nopalia::inventory
