#pragma once

#include "pos/Quotations.h"
#include "ui/Messages.h"

#include <QList>
#include <QWidget>

#include <memory>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace nopalia::data {
class Workstation;
}
namespace nopalia::ui {
class Messages;
}

namespace nopalia::pos {

// "Seguimiento de Cotizaciones": every quotation by name, optionally one
// salesperson's; the selected one's status, written as soon as another is
// chosen, and its comments, newest first. Rights are read on each
// activation: 94 the status, 95 editing comments, 96 deleting, 97 adding.
class TFrmSeguimientoCot : public QWidget
{
    Q_OBJECT
public:
    TFrmSeguimientoCot(data::Workstation& ws, ui::Messages& messages, QWidget* parent = nullptr);

    // Rights and salespeople, then the grids.
    void FormActivate();

    QTableWidget* quotationsGrid() const { return m_quotationsGrid; }
    QTableWidget* commentsGrid() const { return m_commentsGrid; }
    QComboBox* salespersonList() const { return m_vendedor; }
    QComboBox* statusList() const { return m_status; }
    QLineEdit* commentBox() const { return m_comment; }
    QPushButton* button(const QString& caption) const;

protected:
    bool event(QEvent* event) override;

private:
    void fillQuotations();
    // Adds the next page of quotations to the grid; the row of `keep` when
    // it came, else -1.
    int appendPage(qint64 keep);
    void quotationChanged();
    void fillComments();
    void statusChosen(int index);
    void agregar();
    void borrar();
    void storeEditedComment(int row);
    qint64 selectedQuotation() const;
    template <typename F> bool guarded(F&& work)
    {
        return ui::guarded(m_messages, this, std::forward<F>(work));
    }

    data::Workstation& m_ws;
    ui::Messages& m_messages;
    Quotations m_quotations;
    std::optional<int> m_filter;
    QList<int> m_vendedorIds;
    bool m_filling = false;

    QComboBox* m_vendedor = nullptr;
    QPushButton* m_todos = nullptr;
    std::unique_ptr<data::PagedQuery> m_pages;
    QTableWidget* m_quotationsGrid = nullptr;
    QComboBox* m_status = nullptr;
    QTableWidget* m_commentsGrid = nullptr;
    QLineEdit* m_comment = nullptr;
    QPushButton* m_agregar = nullptr;
    QPushButton* m_borrar = nullptr;
};

} // namespace nopalia::pos
