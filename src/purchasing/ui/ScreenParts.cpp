/*
 * Shared pieces of the product-entry screens: one looks up a typed code and fills the entry boxes,
 * the other adds a right-aligned button row.
 */
#include "purchasing/ui/ScreenParts.h"

#include "ui/Messages.h"
#include "ui/NumberEdit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace nopalia::purchasing {

std::optional<PurchaseProduct> lookUpProduct(data::Connection& cnn, ui::Messages& messages,
                                             QWidget* parent, const ProductEntry& entry)
{
    const ProductLookup found = PurchaseProducts(cnn).byCode(entry.clave->text());
    // On refusal the code is selected again so the next keystroke replaces it; on success the
    // quantity gets the focus and selection instead.
    if (!found.product) {
        messages.warning(parent, found.refusal);
        entry.clave->setFocus();
        entry.clave->selectAll();
        return std::nullopt;
    }
    entry.nombre->setText(found.product->nombre);
    entry.costo->setMoney(found.product->costo);
    entry.cantidad->setFocus();
    entry.cantidad->selectAll();
    return found.product;
}

void addButtonRow(QVBoxLayout* layout, QPushButton* button)
{
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(button);
    layout->addLayout(buttons);
}

} // namespace nopalia::purchasing
