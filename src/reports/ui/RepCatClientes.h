/*
 * Declares the customer catalogue screen: a ReportScreen whose template is CatClientes.fr3 and
 * whose run depends only on the sort choice; byName and byId hand out its two radio buttons.
 */
#pragma once

#include "reports/ui/ReportScreen.h"

class QRadioButton;

namespace nopalia::reports {

// "Catálogo de Clientes": every customer, by name or by number.
class TFrmRepCatClientes : public ReportScreen
{
    Q_OBJECT
public:
    TFrmRepCatClientes(data::Workstation& workstation, ui::Messages& messages, ReportOutput& output,
                       QWidget* parent = nullptr);

    QRadioButton* byName() const { return m_byName; }
    QRadioButton* byId() const { return m_byId; }

protected:
    QString templateFile() const override { return QStringLiteral("CatClientes.fr3"); }
    bool buildRun(ReportRun& run) override;

private:
    QRadioButton* m_byName;
    QRadioButton* m_byId;
};

} // namespace nopalia::reports
