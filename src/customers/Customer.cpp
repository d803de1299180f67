/*
 * Maps Tbl_App_Clientes rows to Customer values and back, and supplies the fixed lists the
 * customer screen offers. save checks the state against states(), then inserts when the id is 0 or
 * updates every column by Id. The Workstation overloads check the user's rights first and only
 * then call the plain save or remove. Refusals come back as text rather than exceptions, so the
 * screen can show them.
 */
#include "customers/Customer.h"

#include "data/Connection.h"
#include "data/Workstation.h"

namespace nopalia::customers {

const QString CustomerStore::ChooseState =
    QStringLiteral("Por favor selecciona un estado del listado, gracias!");

const QStringList& CustomerStore::states()
{
    // save accepts Estado only as an exact, case-sensitive match against this list, so changing a
    // spelling here refuses customers stored with the old one until they are edited.
    static const QStringList list = {"Aguascalientes",
                                     "Baja California",
                                     "Baja California Sur",
                                     "Campeche",
                                     "Chiapas",
                                     "Chihuahua",
                                     "Coahuila de Zaragoza",
                                     "Colima",
                                     "Distrito Federal",
                                     "Durango",
                                     "Estado de México",
                                     "Guanajuato",
                                     "Guerrero",
                                     "Hidalgo",
                                     "Jalisco",
                                     "Michoacán",
                                     "Morelos",
                                     "Nayarit",
                                     "Nuevo León",
                                     "Oaxaca",
                                     "Puebla",
                                     "Querétaro",
                                     "Quintana Roo",
                                     "San Luis Potosí",
                                     "Sinaloa",
                                     "Sonora",
                                     "Tabasco",
                                     "Tamaulipas",
                                     "Tlaxcala",
                                     "Veracruz",
                                     "Yucatán",
                                     "Zacatecas"};
    return list;
}

const QStringList& CustomerStore::frequencies()
{
    // Offered for TipoDePagoPlazos; save does not check the value against this list.
    static const QStringList list = {"Semanal", "Quincenal", "Mensual"};
    return list;
}

QList<QPair<int, QString>> CustomerStore::discounts()
{
    QList<QPair<int, QString>> list;
    // Ordered by name for the list the screen shows; the Id is what a customer stores in
    // Descuento.
    for (const data::Row& row :
         m_db.query(QStringLiteral("select Id, Nombre from Tbl_App_Descuentos order by Nombre")))
        list.append({row.toInt("Id"), row.text("Nombre")});
    return list;
}

QVector<int> CustomerStore::ids()
{
    QVector<int> list;
    for (const data::Row& row :
         m_db.query(QStringLiteral("select Id from Tbl_App_Clientes order by Id")))
        list.append(row.toInt("Id"));
    return list;
}

std::optional<Customer> CustomerStore::read(int id)
{
    const data::Rows rows =
        m_db.query(QStringLiteral("select * from Tbl_App_Clientes where Id = ?"), {id});
    // No row with that Id gives nothing, not a blank customer.
    if (rows.isEmpty())
        return std::nullopt;
    const data::Row& r = rows.first();
    Customer c;
    c.id = r.toInt("Id");
    c.nombre = r.text("Nombre");
    c.razonSocial = r.text("RazonSocial");
    c.rfc = r.text("RFC");
    c.direccion = r.text("Direccion");
    c.numeroExt = r.text("Numeroext");
    c.numeroInt = r.text("Numeroint");
    c.colonia = r.text("Colonia");
    c.cp = r.text("CP");
    c.ciudad = r.text("Ciudad");
    c.localidad = r.text("Localidad");
    c.referencia = r.text("Referencia");
    c.estado = r.text("Estado");
    c.telefono = r.text("Telefono");
    c.correo = r.text("Correo");
    c.credito = r.boolean("Credito");
    // LimiteCredito is read as Money, and save writes it back as Money as well.
    c.limiteCredito = r.money("LimiteCredito");
    c.diasCredito = r.toInt("DiasCredito");
    c.tipoDePagoPlazos = r.text("TipoDePagoPlazos");
    c.descuento = r.toInt("Descuento");
    return c;
}

CustomerStore::Saved CustomerStore::save(const Customer& c)
{
    // An empty or misspelled state is refused before anything is written, and the id comes back
    // unchanged with ChooseState.
    if (!states().contains(c.estado))
        return {c.id, ChooseState};
    // One field list serves both the insert and the update, so both paths write the same columns.
    const data::Fields fields{
        {"Nombre", c.nombre},
        {"RazonSocial", c.razonSocial},
        {"RFC", c.rfc},
        {"Direccion", c.direccion},
        {"Numeroext", c.numeroExt},
        {"Numeroint", c.numeroInt},
        {"Colonia", c.colonia},
        {"CP", c.cp},
        {"Ciudad", c.ciudad},
        {"Localidad", c.localidad},
        {"Referencia", c.referencia},
        {"Estado", c.estado},
        {"Telefono", c.telefono},
        {"Correo", c.correo},
        {"Credito", c.credito},
        {"LimiteCredito", QVariant::fromValue(c.limiteCredito)},
        {"DiasCredito", c.diasCredito},
        {"TipoDePagoPlazos", c.tipoDePagoPlazos},
        {"Descuento", c.descuento},
    };
    // Id 0 means a new customer: the new row's Id is returned, narrowed to int.
    if (c.id == 0)
        return {int(m_db.insertRow(QStringLiteral("Tbl_App_Clientes"), fields)), {}};
    // Builds "Nombre = ?, RazonSocial = ?, …" in the same order as the values, then appends the Id
    // last for the where clause, so a column added to fields needs nothing else here.
    QStringList assignments;
    data::Params params;
    for (const auto& [column, value] : fields) {
        assignments << column + QStringLiteral(" = ?");
        params << value;
    }
    params << c.id;
    m_db.exec(QStringLiteral("update Tbl_App_Clientes set %1 where Id = ?")
                  .arg(assignments.join(QStringLiteral(", "))),
              params);
    return {c.id, {}};
}

void CustomerStore::remove(int id)
{
    m_db.exec(QStringLiteral("delete from Tbl_App_Clientes where Id = ?"), {id});
}

CustomerStore::Saved CustomerStore::save(const data::Workstation& ws, const Customer& customer)
{
    // Needs Clientes plus Agregar for id 0 or Modificar otherwise, read from the workstation at
    // each call; a rights refusal comes before the state check inside save.
    const QString refusal = ws.refusedWithout(
        {data::Right::Clientes,
         customer.id == 0 ? data::Right::AgregarClientes : data::Right::ModificarClientes});
    if (!refusal.isEmpty())
        return {customer.id, refusal};
    return save(customer);
}

QString CustomerStore::remove(const data::Workstation& ws, int id)
{
    // Needs both Clientes and BorrarClientes; without either, nothing is deleted.
    QString refusal = ws.refusedWithout({data::Right::Clientes, data::Right::BorrarClientes});
    if (refusal.isEmpty())
        remove(id);
    return refusal;
}

} // namespace nopalia::customers
