#pragma once

#include "core/Money.h"
#include "data/PagedQuery.h"
#include "pos/CutPrinting.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace nopalia::data {
class Workstation;
}

namespace nopalia::pos {

class Ticket;

// A saved quotation as the quotations window lists it.
struct QuotationListItem
{
    qint64 id = 0;
    QString text; // name " - " date-time " " customer name
};

// A quotation as the follow-up screen shows it.
struct QuotationSummary
{
    qint64 id = 0;
    QString nombre;
    QDateTime fecha;
    core::Money total;
    QString tipo;
    int vendedor = 0; // 0: none
    QString vendedorNombre;
    QString clienteNombre;
};

struct QuotationComment
{
    qint64 id = 0;
    QString comentario;
    QDateTime fecha;
    QString usuario; // the writer's name
};

// What an operation did: the new row's Id, or the text of its refusal.
struct QuotationOutcome
{
    qint64 id = 0;
    QString refusal;
    bool ok() const { return refusal.isEmpty(); }
};

// Quotations: the sales screen's ticket kept under a name (header in
// Tbl_App_SaldosCotizaciones, lines in Tbl_App_KardexCotizaciones), loaded
// back into an empty ticket, or written to tbl_tmp_Ticket for printing
// without being kept; and their follow-up, a status and dated comments.
// Each write is one transaction; rights are checked here, at the time of
// the write.
class Quotations
{
public:
    static const QString NoProducts;
    static const QString NameRequired;
    static const QString Saved;
    static const QString SelectOne;
    static const QString TicketNotEmpty;
    static const QString DeleteCommentQuestion;
    // "Activa", "Postergada", "Aceptada", "Cancelada", in the screen's order.
    static const QStringList Statuses;

    static QString deleteQuestion(const QString& listText);

    explicit Quotations(data::Workstation& ws) : m_ws(ws) {}

    // The saved quotations newest first, a page at a time, and the items
    // of a page as the window lists them.
    data::PagedQuery listPages(int pageSize = data::PagedQuery::DefaultPageSize) const;
    static QList<QuotationListItem> listItems(const data::Rows& rows);
    // Every one, in the same order.
    QList<QuotationListItem> list() const { return listItems(listPages().all()); }
    // By name, a page at a time; `vendedor` restricts to that salesperson's
    // quotations.
    data::PagedQuery summaryPages(std::optional<int> vendedor = std::nullopt,
                                  int pageSize = data::PagedQuery::DefaultPageSize) const;
    static QList<QuotationSummary> summariesOf(const data::Rows& rows);
    QList<QuotationSummary> summaries(std::optional<int> vendedor = std::nullopt) const
    {
        return summariesOf(summaryPages(vendedor).all());
    }

    // Header with status "Activa" and one line per ticket line. `cliente` 0
    // is none; `name` is stored as typed.
    QuotationOutcome save(const Ticket& ticket, const QString& name, int cliente,
                          std::optional<int> vendedor, const QDateTime& now);
    // Appends the quotation's lines to `ticket`, which must be empty, at the
    // saved prices. Nothing is added when any line can not be.
    QString load(qint64 id, Ticket& ticket) const;
    // The header and its lines; the comments stay.
    QString remove(qint64 id);

    // Empties tbl_tmp_Ticket and writes the ticket's lines into it; gives the
    // template's datasets: the lines written ("frxDBDataset1") and the
    // company ("frxDBDataset2"). Refused when the ticket's total is not
    // above zero.
    std::optional<Datasets> printRows(const Ticket& ticket, const QDateTime& now, QString* refusal);

    // Follow-up.
    QString status(qint64 id) const;
    QString setStatus(qint64 id, const QString& status);
    QList<QuotationComment> comments(qint64 id) const; // newest first
    QString addComment(qint64 id, const QString& text, const QDateTime& now);
    QString editComment(qint64 commentId, const QString& text);
    QString removeComment(qint64 commentId);

private:
    data::Workstation& m_ws;
};

} // namespace nopalia::pos
