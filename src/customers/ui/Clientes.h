#pragma once

#include "customers/Customer.h"

#include <QVector>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace nopalia::data {
class Workstation;
}
namespace nopalia::ui {
class Messages;
class NumberEdit;
} // namespace nopalia::ui

namespace nopalia::customers {

class CustomerChooser;

// "Clientes": the customer catalogue, one customer at a time, with
// navigation, add, modify, save, cancel and delete.
class TFrmClientes : public QWidget
{
    Q_OBJECT
public:
    // `search` is the customer search used by "Buscar".
    TFrmClientes(data::Workstation& ws, ui::Messages& messages, CustomerChooser& search,
                 QWidget* parent = nullptr);

    // Enables the buttons the signed-in user has rights for (each activation).
    void applyRights();
    // "Alta Cliente" from the customer search of a sale: "&Agregar" now, and
    // on saving hand the new customer to the sale and close.
    void startAltaDesdeVentas();
    // Shows the customer with that number, when it exists.
    void locate(int id);
    int currentId() const;
    bool editing() const { return m_mode != Mode::Browse; }

    QPushButton* button(const QString& caption) const;
    QLineEdit* field(const QString& column) const;
    QComboBox* estadoList() const { return m_estado; }
    QComboBox* frequencyList() const { return m_tipoPago; }
    QCheckBox* creditBox() const { return m_credito; }
    ui::NumberEdit* limitBox() const { return m_limite; }
    QLineEdit* daysBox() const { return m_dias; }

signals:
    // A customer registered from a sale: it becomes the ticket's customer.
    void customerRegistered(int id);
    // "Agregar Saldos Iniciales" for a customer with credit.
    void agregarSaldosRequested(int id);

protected:
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    enum class Mode
    {
        Browse,
        Insert,
        Edit
    };

    void build();
    void reload(int showId);
    void display();
    void setFieldsEnabled(bool on);
    void enableCreditFields();
    Customer fromInputs() const;
    void move(int to);
    void agregar();
    void modificar();
    void guardar();
    void cancelar();
    void borrar();
    void buscar();
    void historial();
    void agregarSaldos();
    template <typename F> void guarded(F&& action);

    data::Workstation& m_ws;
    ui::Messages& m_messages;
    CustomerChooser& m_search;
    QVector<int> m_ids;
    int m_pos = -1;
    Mode m_mode = Mode::Browse;
    bool m_altaDesdeVentas = false; // AltaDesdeVentas
    QVector<int> m_descuentoIds;

    QLineEdit* m_id = nullptr;
    QList<QPair<QString, QLineEdit*>> m_texts; // column, input
    QComboBox* m_estado = nullptr;
    QCheckBox* m_credito = nullptr;
    ui::NumberEdit* m_limite = nullptr;
    QLineEdit* m_dias = nullptr;
    QComboBox* m_tipoPago = nullptr;
    QComboBox* m_descuento = nullptr;
    QList<QPushButton*> m_buttons;
};

} // namespace nopalia::customers
