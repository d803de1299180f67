#pragma once

#include "core/Money.h"
#include "core/Rate.h"
#include "inventory/PickLists.h"

#include <QList>
#include <QString>

#include <array>
#include <optional>

namespace nopalia::data {
class Workstation;
}

namespace nopalia::inventory {

// What the mass price screen asks for: which prices of which families move,
// by a percentage, a fixed amount or both, and which products stay out.
struct MassPriceRequest
{
    QList<qint64> families;
    std::array<bool, 5> prices{}; // Precio1 .. Precio5
    std::optional<core::Rate> percent;
    bool percentUp = true;
    std::optional<core::Money> amount;
    bool amountUp = true;
    QList<qint64> exceptions; // product Ids left untouched
};

// Raises or lowers the chosen sale prices of every product of the chosen
// families, the percentage first and then the amount, in one transaction:
// either every statement of the run applies or none does. A price left
// empty stays empty; new prices are exact to the ten-thousandth (the
// percentage part rounded once, half to even).
class MassPriceChange
{
public:
    static const QString Question;
    static const QString Done;
    static const QString ClearQuestion;

    struct Outcome
    {
        QString refusal;
        int statements = 0;
    };

    explicit MassPriceChange(data::Workstation& ws) : m_ws(ws) {}

    Outcome apply(const MassPriceRequest& request);
    // The product a typed code names, for the list of exceptions: by Id or
    // by bar code, the lowest Id when several match; none for an empty code.
    std::optional<Choice> product(const QString& code);

private:
    data::Workstation& m_ws;
};

} // namespace nopalia::inventory
