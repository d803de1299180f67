#pragma once

#include <QList>
#include <QString>

namespace nopalia::data {
class Workstation;
}

namespace nopalia::app {

struct DiscountOffer
{
    int id = 0; // 0 for an offer not saved yet
    QString nombre;
    int descuento = 0; // per cent
};

// The discount offers of Tbl_App_Descuentos that customers are given.
// Changes need "Configuración General". Removing an offer leaves the
// customers that point to it with a number that no longer exists.
class DiscountOffers
{
public:
    explicit DiscountOffers(const data::Workstation& workstation) : m_workstation(workstation) {}

    static const QString DeleteQuestion;
    static const QString NotWhole;
    static const QString NameTooLong;

    QList<DiscountOffer> all() const;
    // Adds (id 0) or updates; `descuento` as typed must be a whole number
    // from 0 to 100, the name at most 50 characters.
    // Empty when saved, the refusal otherwise; `offer` gets the new Id.
    QString save(DiscountOffer& offer, const QString& descuento) const;
    QString remove(int id) const;

private:
    const data::Workstation& m_workstation;
};

} // namespace nopalia::app
