#pragma once

#include "customers/Salespeople.h"

#include <QList>
#include <QWidget>

#include <functional>

class QLineEdit;
class QPushButton;

namespace nopalia::data {
class Workstation;
}
namespace nopalia::ui {
class Messages;
}

namespace nopalia::customers {

// "Catálogo de Vendedores/Repartidores": one salesperson at a time in table
// order, with navigation, new, modify, accept, cancel, delete and search.
// While editing only "&Aceptar" and "&Cancelar" act; otherwise only they
// do not. A new salesperson is stored on "&Aceptar" and forgotten on
// "&Cancelar".
class TFrmCatVendedores : public QWidget
{
    Q_OBJECT
public:
    static const QString DeleteQuestion;

    TFrmCatVendedores(data::Workstation& ws, ui::Messages& messages, QWidget* parent = nullptr);

    // What "&Buscar" runs: the search dialog by default; answers the chosen
    // Id, 0 for none.
    void setSearch(std::function<int(QWidget*)> search) { m_search = std::move(search); }
    // Shows the salesperson with that number, when it exists.
    void locate(int id);
    int currentId() const { return m_current.id; }
    bool editing() const { return m_editing; }

    QPushButton* button(const QString& caption) const;
    // The input of a column (Nombre, Direccion, TelCasa, ...).
    QLineEdit* field(const QString& column) const;

private:
    void reload(int showId);
    void display();
    void setEditing(bool on);
    void move(int to);
    void nuevo();
    void modificar();
    void borrar();
    void buscar();
    void aceptar();
    void cancelar();
    template <typename F> void guarded(F&& work);

    data::Workstation& m_ws;
    ui::Messages& m_messages;
    std::function<int(QWidget*)> m_search;
    QList<int> m_ids;
    int m_pos = -1;
    Salesperson m_current;
    bool m_editing = false;
    QList<QPair<QString, QLineEdit*>> m_fields;
    QList<QPushButton*> m_browseButtons;
    QList<QPushButton*> m_editButtons;
};

} // namespace nopalia::customers
