/*
 * Declares the invoicing configuration dialog and its widget accessors; the constructor in
 * ConfigFactura.cpp builds all the widgets and keeps an InvoicingConfiguration made from the same
 * Workstation.
 */
#pragma once

#include "invoicing/InvoicingConfiguration.h"

#include <QDialog>

class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace nopalia::data {
class Workstation;
}
namespace nopalia::ui {
class Messages;
}
namespace nopalia::reports {
class ReportOutput;
}

namespace nopalia::invoicing {

// "Configuración Factura": the invoicing mode, the invoice layouts, the
// designer on the printed invoices and the stamping account ("Datos de
// Acceso").
class TFrmConfigFactura : public QDialog
{
    Q_OBJECT

public:
    // Shown by configure when the bridge mode, 4, is checked.
    static inline const QString NoConfiguraciones =
        QStringLiteral("No hay configuraciones disponibles");
    static inline const QString DatosGuardados = QStringLiteral("Datos Guardados");

    TFrmConfigFactura(data::Workstation& ws, ui::Messages& messages, reports::ReportOutput& output,
                      QWidget* parent = nullptr);

    // The choice of setting 69 and the layouts, read again.
    void reload();
    void configure();
    void saveAccess();
    void cancelAccess();
    void addLayout();
    void removeLayout();

    // Takes the mode number, 1 to 4, not the array index.
    QRadioButton* modeButton(int mode) const { return m_modes[mode - 1]; }
    QTableWidget* layoutsGrid() const { return m_layouts; }
    QGroupBox* accessPanel() const { return m_access; }
    QLineEdit* rfcBox() const { return m_rfc; }
    QLineEdit* cuentaBox() const { return m_cuenta; }
    QLineEdit* passwordBox() const { return m_password; }
    QLineEdit* ivaBox() const { return m_iva; }
    QPushButton* configButton() const { return m_config; }

private:
    void fillLayouts();

    data::Workstation& m_ws;
    ui::Messages& m_messages;
    reports::ReportOutput& m_output;
    // Every write from the dialog goes through this object, built from the same workstation.
    InvoicingConfiguration m_configuration;
    // Set while widgets are filled by code, so change handlers skip writing back.
    bool m_filling = false;

    QRadioButton* m_modes[4];
    QTableWidget* m_layouts;
    QPushButton* m_config;
    QGroupBox* m_access;
    QLineEdit* m_rfc;
    QLineEdit* m_cuenta;
    QLineEdit* m_password;
    QLineEdit* m_iva;
};

} // namespace nopalia::invoicing
