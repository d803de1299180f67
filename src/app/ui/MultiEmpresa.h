#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace nopalia::data {
class Workstation;
}
namespace nopalia::ui {
class Messages;
}

namespace nopalia::app {

// "Configuración Multiempresa": lists the companies of the installation,
// creates one as a copy of the principal database and deletes one. Works on
// the business connection, which is the principal company's while this
// dialog is reachable.
class TFrmMultiEmpresa : public QDialog
{
    Q_OBJECT
public:
    // `iniPath` is BaseDeDatos.ini, read afresh at each creation or
    // deletion; empty means the one in the working folder.
    TFrmMultiEmpresa(data::Workstation& workstation, ui::Messages& messages,
                     QWidget* parent = nullptr, QString iniPath = {});

    QLineEdit* nameBox() const { return m_name; }
    QCheckBox* operationsBox() const { return m_operations; }
    QCheckBox* cataloguesBox() const { return m_catalogues; }
    QTableWidget* grid() const { return m_grid; }
    QPushButton* createButton() const { return m_create; }
    QPushButton* deleteButton() const { return m_delete; }

    void refresh();

public slots:
    void CrearEmpresaClick();
    void BorrarEmpresaClick();

protected:
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;

private:
    QString place();

    data::Workstation& m_workstation;
    ui::Messages& m_messages;
    QString m_iniPath;
    QTableWidget* m_grid;
    QLineEdit* m_name;
    QCheckBox* m_operations;
    QCheckBox* m_catalogues;
    QPushButton* m_create;
    QPushButton* m_delete;
};

} // namespace nopalia::app
