#pragma once

#include "reports/ui/ReportScreen.h"

#include <QList>

class QLineEdit;
class QRadioButton;
class QTableWidget;

namespace nopalia::reports {

// "Ventas por Producto": the sales, or every movement, of the listed
// products in the range. Products are added by code (Id, bar code or
// supplier code) or through the product search, which the screen asks for
// and whose answer comes back through productChosen().
class TFrmRepVentasXProducto : public ReportScreen
{
    Q_OBJECT
public:
    TFrmRepVentasXProducto(data::Workstation& workstation, ui::Messages& messages,
                           ReportOutput& output, QWidget* parent = nullptr);

    // The product search's mode for report screens.
    static constexpr int SearchMode = 4;
    static const QString NoExiste;
    static const QString ListaVacia;

    QLineEdit* codeBox() const { return m_code; }
    QTableWidget* list() const { return m_list; }
    QRadioButton* onlySales() const { return m_onlySales; }
    QRadioButton* allMovements() const { return m_allMovements; }
    const QList<qint64>& products() const { return m_products; }

public slots:
    // Enter in the code box: looks the code up, or asks for the search
    // when the box is empty.
    void codeEntered();
    // "Agregar": the product the code box names.
    void addClick();
    // "Limpiar".
    void clearClick();
    // The search's answer.
    void productChosen(int mode, qint64 id);

signals:
    void searchRequested(int mode);

protected:
    QString templateFile() const override;
    bool buildRun(ReportRun& run) override;

private:
    void addProduct(qint64 id, const QString& name);

    QLineEdit* m_code;
    QTableWidget* m_list;
    QRadioButton* m_onlySales;
    QRadioButton* m_allMovements;
    QList<qint64> m_products;
};

} // namespace nopalia::reports
