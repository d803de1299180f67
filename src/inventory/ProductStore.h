#pragma once

#include "data/ConnectionFwd.h"
#include "data/FixedRows.h"
#include "inventory/ProductForm.h"
#include "inventory/ProductRecord.h"

#include <QList>
#include <QString>

#include <optional>

namespace nopalia::data {
class Workstation;
}

namespace nopalia::inventory {

// One entry of the supplier, family or unit lists: what is shown and its Id.
struct ListEntry
{
    qint64 id = 0;
    QString text;
};

// What a save gives back: the product's Id, or the message that stopped it
// (nothing of the product is stored then).
struct SaveOutcome
{
    qint64 id = 0;
    QString refusal;
    bool ok() const { return refusal.isEmpty(); }
};

// Reads and writes the product catalogue: products with their components,
// the numbering of new products and the lists a product points to. A
// product and its components are written together or not at all. Writes
// ask for the signed-in user's right first; a store made over a bare
// connection (lookups) has no user, and its writes are refused.
class ProductStore
{
public:
    explicit ProductStore(data::Connection& db,
                          QLocale locale = QLocale(QLocale::Spanish, QLocale::Mexico))
        : m_db(db), m_locale(std::move(locale))
    {}
    explicit ProductStore(const data::Workstation& ws);

    // Every product number, in order.
    QList<qint64> allIds();
    // The screen's navigation, one index step each, so the catalogue is never
    // read whole: the lowest and highest numbers, and the neighbours of `id`
    // (which need not exist any longer). Empty when there is none.
    enum class Step
    {
        First,
        Previous,
        Next,
        Last
    };
    std::optional<qint64> stepFrom(Step step, qint64 id = 0);
    // The product with its components.
    std::optional<ProductRecord> load(qint64 id);
    // The product row alone, without its components.
    std::optional<ProductRecord> findById(qint64 id);

    // A new product: checks the form, refuses codes another product already
    // answers to, then takes the next number from Tbl_App_Consecutivos and
    // writes the product and its components in one transaction. A product
    // the database refuses still uses up its number, so a number taken by
    // a row written elsewhere never blocks the next save.
    SaveOutcome add(const ProductForm& form);
    // An existing product: same checks (codes only when they were changed),
    // the row and its components in one transaction. Fraccional keeps what
    // the form brings (the stored value when the screen loaded it).
    SaveOutcome modify(qint64 id, const ProductForm& form);
    // Deletes the product row only; its components, stock rows and history
    // stay, as the rest of the system expects. Records the merchandise value
    // its family lost. Empty when done, else the refusal.
    QString remove(qint64 id);

    // The product a typed or scanned code names, for every window that takes
    // one (the counter, the exchanges, the catalogue's back-office screens):
    // the product whose Id is the code when it is a whole number, or whose
    // bar code or supplier code is exactly the code. When several match, the
    // lowest Id wins, the same on every engine. Without its components
    // (load() reads them).
    std::optional<ProductRecord> findByCode(const QString& code);
    // A product to add as a component: by Id or bar code, with its unit's name.
    std::optional<Component> findComponent(const QString& code);

    QList<ListEntry> suppliers();
    QList<ListEntry> families();
    QList<ListEntry> units();

    // The number the next new product would get.
    qint64 nextNumber();

    // Id the whole text converts to, or 0 (which no product has).
    static qint64 codeAsId(const QString& code);

private:
    // SinPermiso unless the signed-in user holds `right`.
    QString refusedWithout(data::Right right) const;
    // The message for a code that another product already answers to, if any.
    QString codeTaken(const QString& code, qint64 except, const QString& message);
    qint64 takeNumber();
    void writeProduct(qint64 id, const ProductRecord& r, bool isNew);
    void writeComponents(qint64 id, const QList<Component>& components);
    QList<Component> loadComponents(qint64 id);

    data::Connection& m_db;
    QLocale m_locale;
    const data::Workstation* m_ws = nullptr;
};

} // namespace nopalia::inventory
