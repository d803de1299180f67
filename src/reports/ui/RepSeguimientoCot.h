#pragma once

#include "reports/ui/ReportScreen.h"

class QCheckBox;
class QComboBox;

namespace nopalia::reports {

// "Seguimiento a Cotizaciones": the quotations of a salesperson (or of all)
// in the ticked statuses, with their comments.
class TFrmRepSeguimientoCot : public ReportScreen
{
    Q_OBJECT
public:
    TFrmRepSeguimientoCot(data::Workstation& workstation, ui::Messages& messages,
                          ReportOutput& output, QWidget* parent = nullptr);

    static const QString SinOpcion;

    QComboBox* salesperson() const { return m_vendedor; }
    QCheckBox* everyone() const { return m_todos; }
    // "Activas", "Postergadas", "Aceptadas", "Canceladas".
    QCheckBox* status(int i) const { return m_status[i]; }

protected:
    QString templateFile() const override { return QStringLiteral("SeguimientoCot.fr3"); }
    bool buildRun(ReportRun& run) override;

private:
    QComboBox* m_vendedor;
    QCheckBox* m_todos;
    QCheckBox* m_status[4];
};

} // namespace nopalia::reports
