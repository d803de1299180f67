#include "purchasing/ui/CuentasxPagar.h"

#include "data/FixedRows.h"
#include "data/Workstation.h"
#include "inventory/PickLists.h"
#include "purchasing/PurchaseDocuments.h"
#include "ui/Messages.h"
#include "ui/NumberEdit.h"
#include "ui/RowsGrid.h"
#include "ui/RowsModel.h"

#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QDateTime>
#include <QHBoxLayout>
#include <QIdentityProxyModel>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace nopalia::purchasing {

using Form = ui::RowsModel::Form;

const QString TFrmCuentasxPagar::NotAnAmount =
    QStringLiteral("La cantidad a pagar no es un número válido, gracias");

namespace {

// Paints the payables already due in orange.
class OverdueRows final : public QIdentityProxyModel
{
public:
    // Keeps the RowsModel itself so data() can read a row's FechaVencimiento. An identity proxy
    // maps rows one to one, so the proxy's row number is also the source row.
    OverdueRows(ui::RowsModel* rows, QObject* parent) : QIdentityProxyModel(parent), m_rows(rows)
    {
        setSourceModel(rows);
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        // Only the background role is touched. The overdue test is made against the current time
        // on every call, so nothing is cached, and the row bound keeps row() from being asked past
        // the end.
        if (role == Qt::BackgroundRole && index.row() < m_rows->rowCount() &&
            Payables::overdue(m_rows->row(index.row()).dateTime("FechaVencimiento"),
                              QDateTime::currentDateTime()))
            return QColor(255, 165, 0);
        // Other roles, and rows not yet due, come straight from the source model.
        return QIdentityProxyModel::data(index, role);
    }

private:
    ui::RowsModel* m_rows;
};

} // namespace

TFrmCuentasxPagar::TFrmCuentasxPagar(data::Workstation& ws, ui::Messages& messages,
                                     reports::ReportOutput& output, QWidget* parent)
    : QWidget(parent), m_ws(ws), m_messages(messages), m_output(output),
      m_model(new ui::RowsModel(ws.locale(), this))
{
    setWindowTitle(QStringLiteral("Cuentas por Pagar"));
    // The first argument names the query field that row() lookups such as "FechaVencimiento",
    // "Saldo" and "Id" rely on; the second is the header text.
    m_model->setColumn(QStringLiteral("Documento"), QStringLiteral("Documento"));
    m_model->setColumn(QStringLiteral("Cantidad"), QStringLiteral("Cantidad"), Form::Money);
    m_model->setColumn(QStringLiteral("Fecha"), QStringLiteral("Fecha"), Form::DateTime);
    m_model->setColumn(QStringLiteral("FechaVencimiento"), QStringLiteral("Vencimiento"),
                       Form::DateTime);
    m_model->setColumn(QStringLiteral("Saldo"), QStringLiteral("Saldo"), Form::Money);
    m_model->setColumn(QStringLiteral("nomproveedor"), QStringLiteral("Proveedor"));
    m_list = ui::makeRowsGrid(m_model, this);
    // The view's model is swapped for the proxy so the painting applies. selectedRow can still use
    // the view's row numbers against m_model because the proxy keeps them unchanged.
    m_list->setModel(new OverdueRows(m_model, this));
    m_proveedor = new QComboBox(this);
    m_proveedor->setObjectName(QStringLiteral("Proveedor"));
    m_todos = new QCheckBox(QStringLiteral("Todos"), this);
    m_adeudo = new QLabel(this);
    m_adeudo->setObjectName(QStringLiteral("Adeudo"));
    m_adeudo->setMinimumWidth(120);
    m_cantidadLabel = new QLabel(QStringLiteral("Cantidad a Pagar:"), this);
    m_cantidad = new ui::NumberEdit(this, ws.locale());
    m_parcial = new QPushButton(QStringLiteral("Pagar Parcialmente"), this);
    m_total = new QPushButton(QStringLiteral("Pago Total"), this);
    m_estado = new QPushButton(QStringLiteral("Estado de Cuenta"), this);
    m_cancelacion = new QPushButton(QStringLiteral("Cancelación de Pagos"), this);

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Proveedor"), this));
    top->addWidget(m_proveedor, 1);
    top->addWidget(m_todos);
    auto* pay = new QHBoxLayout;
    pay->addWidget(m_cantidadLabel);
    pay->addWidget(m_cantidad);
    pay->addWidget(m_parcial);
    pay->addWidget(m_total);
    pay->addStretch();
    pay->addWidget(new QLabel(QStringLiteral("Adeudo Total:"), this));
    pay->addWidget(m_adeudo);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_estado);
    bottom->addWidget(m_cancelacion);
    bottom->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_list, 1);
    layout->addLayout(pay);
    layout->addLayout(bottom);

    ui::guarded(m_messages, this, [this] {
        for (const inventory::Choice& c : inventory::PickLists(m_ws.cnn()).suppliers())
            m_proveedor->addItem(c.name, int(c.id));
    });
    // Adding the first item makes it current, so the selection is cleared here. This runs before
    // the currentIndexChanged connection, so it doesn't trigger a reload.
    m_proveedor->setCurrentIndex(-1);
    connect(m_proveedor, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index < 0)
            return;
        const QSignalBlocker block(m_todos);
        m_todos->setChecked(false);
        reload();
    });
    connect(m_todos, &QCheckBox::toggled, this, &TFrmCuentasxPagar::reload);
    connect(m_parcial, &QPushButton::clicked, this, &TFrmCuentasxPagar::payPartially);
    // Enter in the amount box does the same as the partial payment button.
    connect(m_cantidad, &QLineEdit::returnPressed, this, &TFrmCuentasxPagar::payPartially);
    connect(m_total, &QPushButton::clicked, this, &TFrmCuentasxPagar::payTotal);
    connect(m_cancelacion, &QPushButton::clicked, this, &TFrmCuentasxPagar::cancellationRequested);
    connect(m_estado, &QPushButton::clicked, this, [this] {
        const reports::PrintResult printed = PurchasePrinting(m_ws, m_output).printStatement();
        if (!printed.ok())
            m_messages.error(this, printed.error);
    });
    reload();
}

void TFrmCuentasxPagar::FormActivate()
{
    ui::guarded(m_messages, this, [this] {
        // Partial payment needs its own right. Without it the label, box and button are hidden,
        // while the other buttons are only disabled.
        m_estado->setEnabled(m_ws.TienePermiso(data::Right::EstadoDeCuentaProveedores));
        const bool parcial = m_ws.TienePermiso(data::Right::PagoParcial);
        m_cantidadLabel->setVisible(parcial);
        m_cantidad->setVisible(parcial);
        m_parcial->setVisible(parcial);
        m_total->setEnabled(m_ws.TienePermiso(data::Right::PagoTotal));
        m_cancelacion->setEnabled(m_ws.TienePermiso(data::Right::CancelacionDePagosAProveedores));
    });
}

PayableFilter TFrmCuentasxPagar::filter() const
{
    PayableFilter f;
    f.todos = m_todos->isChecked();
    if (m_proveedor->currentIndex() >= 0)
        f.proveedor = m_proveedor->currentData().toInt();
    return f;
}

void TFrmCuentasxPagar::reload()
{
    const PayableFilter f = filter();
    ui::guarded(m_messages, this, [&] {
        Payables payables(m_ws);
        m_model->setRows(payables.list(f));
        // For an empty filter (as PayableFilter::empty decides) the debt label is blanked instead
        // of being asked of Payables.
        m_adeudo->setText(f.empty() ? QString() : payables.debt(f).format(m_ws.locale()));
    });
    // Column hiding runs even if the load failed, against whatever rows the model holds. A missing
    // "nomproveedor" gives -1, which matches no column.
    const int column = m_model->rows().columns().indexOf("nomproveedor");
    for (int c = 0; c < m_model->columnCount(); ++c) {
        const QString name = m_model->rows().columns().names().value(c).toLower();
        static const QStringList shown = {"documento",        "cantidad", "fecha",
                                          "fechavencimiento", "saldo",    "nomproveedor"};
        m_list->setColumnHidden(c, !shown.contains(name) || (c == column && !f.todos));
    }
}

int TFrmCuentasxPagar::selectedRow() const
{
    const int row = m_list->currentIndex().row();
    // Gives -1 when nothing is current or the current row is past the model's rows; both payment
    // methods then do nothing.
    return row >= 0 && row < m_model->rowCount() ? row : -1;
}

void TFrmCuentasxPagar::payPartially()
{
    const int row = selectedRow();
    if (row < 0)
        return;
    // An amount the box can't read gives no value and a warning. An amount equal to "Saldo"
    // passes, while one above it is refused before any question, e.g. Saldo 500.00 with 500.01
    // typed.
    const std::optional<core::Money> amount = m_cantidad->money();
    if (!amount) {
        m_messages.warning(this, NotAnAmount);
        return;
    }
    const data::Row payable = m_model->row(row);
    if (*amount > payable.money("Saldo")) {
        m_messages.warning(this, Payables::AboveBalance);
        return;
    }
    // The confirmation shows the document, the supplier and the amount in the workstation's
    // locale.
    if (!m_messages.question(this, Payables::question(payable.integer("Documento"),
                                                      payable.text("nomproveedor"), *amount,
                                                      m_ws.locale())))
        return;
    // The payment goes by the row's "Id"; Payables decides whether it is made and gives its reason
    // in the outcome.
    ui::guarded(m_messages, this,
                [&] { afterPayment(Payables(m_ws).payPartial(payable.toInt("Id"), *amount)); });
}

void TFrmCuentasxPagar::payTotal()
{
    const int row = selectedRow();
    if (row < 0)
        return;
    const data::Row payable = m_model->row(row);
    // A total payment asks about the full "Saldo" and has no typed amount to validate.
    if (!m_messages.question(this, Payables::question(payable.integer("Documento"),
                                                      payable.text("nomproveedor"),
                                                      payable.money("Saldo"), m_ws.locale())))
        return;
    ui::guarded(m_messages, this,
                [&] { afterPayment(Payables(m_ws).payTotal(payable.toInt("Id"))); });
}

void TFrmCuentasxPagar::afterPayment(const PaymentOutcome& out)
{
    // A refused payment still reloads, so the list shows the payable's current state after the
    // refusal.
    if (!out.paid()) {
        m_messages.warning(this, out.refusal);
        reload();
        return;
    }
    // On success the amount box is cleared and the list reloaded before printing, so a failed
    // receipt print is only reported and the screen is already current.
    m_cantidad->clear();
    reload();
    const reports::PrintResult printed =
        PurchasePrinting(m_ws, m_output).printPaymentReceipt(out.pago);
    if (!printed.ok())
        m_messages.error(this, printed.error);
}

} // namespace nopalia::purchasing
