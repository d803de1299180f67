#pragma once

#include "pos/Quotations.h"
#include "ui/Messages.h"

#include <QList>
#include <QWidget>

#include <memory>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace nopalia::customers {
class CustomerChooser;
}
namespace nopalia::data {
class Workstation;
}
namespace nopalia::ui {
class Messages;
}

namespace nopalia::pos {

class DocumentOutput;
class TFrmVentas;

// "Cotizaciones": works on the current ticket of the sales screen that
// opened it. Prints it as a quotation, saves it under a name, loads a saved
// one into the empty ticket or deletes one. The list of saved quotations is
// read again each time the window becomes active.
class TFrmCotizaciones : public QWidget
{
    Q_OBJECT
public:
    TFrmCotizaciones(data::Workstation& ws, ui::Messages& messages, TFrmVentas& sales,
                     DocumentOutput& output, customers::CustomerChooser& customerSearch,
                     QWidget* parent = nullptr);

    // Refills "Cotizaciones Anteriores".
    void FormActivate();

    QListWidget* list() const { return m_list; }
    QPushButton* button(const QString& caption) const;
    QFrame* savePanel() const { return m_panel; }
    QLineEdit* nameBox() const { return m_name; }
    QLabel* customerLabel() const { return m_customer; }
    QComboBox* salespersonList() const { return m_vendedor; }

signals:
    // "Seguimiento de Cotizaciones": this window has closed.
    void seguimientoRequested();
    void closed();

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void imprimir();
    void showSavePanel();
    void chooseCustomer();
    void guardar();
    void abrir();
    void borrar();
    void seguimiento();
    // The selected quotation's Id, 0 when none is selected.
    qint64 selectedId() const;
    // Lists the next page of quotations, choosing `selected` when it comes.
    void appendPage(qint64 selected);
    template <typename F> bool guarded(F&& work)
    {
        return ui::guarded(m_messages, this, std::forward<F>(work));
    }

    data::Workstation& m_ws;
    ui::Messages& m_messages;
    TFrmVentas& m_sales;
    DocumentOutput& m_output;
    customers::CustomerChooser& m_customerSearch;
    Quotations m_quotations;
    int m_cliente = 0;
    QList<int> m_vendedorIds;

    std::unique_ptr<data::PagedQuery> m_pages;
    QListWidget* m_list = nullptr;
    QList<QPushButton*> m_buttons;
    QFrame* m_panel = nullptr;
    QLineEdit* m_name = nullptr;
    QLabel* m_customer = nullptr;
    QComboBox* m_vendedor = nullptr;
};

} // namespace nopalia::pos
