/*
 * Reads and changes the rows of Tbl_App_Descuentos through the workstation's connection. all lists
 * every offer in Id order. save and remove first ask the workstation whether the
 * ConfiguracionGeneral right is missing, and pass back its refusal text unchanged. Every method
 * answers with an empty string on success and a message otherwise, so the window only has to show
 * what comes back.
 */
#include "app/DiscountOffers.h"

#include "data/Workstation.h"

namespace nopalia::app {

const QString DiscountOffers::DeleteQuestion =
    QStringLiteral("¿De verdad quieres borrar el descuento?");
const QString DiscountOffers::NotWhole =
    QStringLiteral("El valor de \"Descuento\" debe ser un número entero de 0 a 100; no se guardó.");
const QString DiscountOffers::NameTooLong =
    QStringLiteral("El nombre del descuento admite hasta 50 caracteres; no se guardó.");

QList<DiscountOffer> DiscountOffers::all() const
{
    QList<DiscountOffer> list;
    for (const data::Row& r : m_workstation.cnn().query(
             QStringLiteral("select Id, Nombre, Descuento from Tbl_App_Descuentos order by Id")))
        list.append({r.toInt("Id"), r.text("Nombre"), r.toInt("Descuento")});
    return list;
}

QString DiscountOffers::save(DiscountOffer& offer, const QString& descuento) const
{
    if (QString refused = m_workstation.refusedWithout({data::Right::ConfiguracionGeneral});
        !refused.isEmpty())
        return refused;
    bool ok = false;
    // Surrounding spaces are dropped, so " 15 " is taken as 15, while "15.5", "15%" or an empty
    // field fail toInt and give NotWhole.
    const int percent = descuento.trimmed().toInt(&ok);
    // Above 100 a customer's prices would turn negative.
    if (!ok || percent < 0 || percent > 100)
        return NotWhole;
    // The percentage is checked before the name, so when both are wrong only NotWhole is reported.
    if (offer.nombre.size() > 50)
        return NameTooLong;
    offer.descuento = percent;
    data::Connection& db = m_workstation.cnn();
    // A positive Id is updated in place, and an Id that matches no row changes nothing but still
    // counts as saved. An Id of 0 or less inserts a new row and is replaced by the Id that
    // insertRow returns.
    if (offer.id > 0)
        db.exec(
            QStringLiteral("update Tbl_App_Descuentos set Nombre = ?, Descuento = ? where Id = ?"),
            {offer.nombre, offer.descuento, offer.id});
    else
        offer.id = int(db.insertRow(QStringLiteral("Tbl_App_Descuentos"),
                                    {{QStringLiteral("Nombre"), offer.nombre},
                                     {QStringLiteral("Descuento"), offer.descuento}}));
    return {};
}

QString DiscountOffers::remove(int id) const
{
    if (QString refused = m_workstation.refusedWithout({data::Right::ConfiguracionGeneral});
        !refused.isEmpty())
        return refused;
    m_workstation.cnn().exec(QStringLiteral("delete from Tbl_App_Descuentos where Id = ?"), {id});
    return {};
}

} // namespace nopalia::app
