/*
 * Holds the fixed numbering that the database and the code share. Setting and Right give each
 * configuration row and each module row its stored number. SettingForm says how a setting's Valor
 * is to be read. SettingRow and ModuleRow pair those numbers with names, forms, defaults and
 * parents for the rows a new database starts with, and defaultSettings() and moduleRows() give
 * those tables. Because the enumerators' values are the stored ids, renumbering one would point
 * code at a different row.
 */
#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace nopalia::data {

// The numbered settings of Tbl_App_Configuracion, by the Nombre of their row.
// Numbers 10, 19 to 23, 33 to 35 and 39 are not settings.
enum class Setting : int
{
    // Values are the row numbers themselves; static_cast<int> gives the number to bind in a
    // statement.
    Actualizador = 1,
    NombreEmpresa = 2,
    Direccion1 = 3,
    Direccion2 = 4,
    Contacto1 = 5,
    Contacto2 = 6,
    Contacto3 = 7,
    Contacto4 = 8,
    Contacto5 = 9,
    Logotipo = 11,
    LogotipoMargenSuperior = 12,
    LogotipoMargenIzquierdo = 13,
    LogotipoTransparente = 14,
    RazonSocial = 15,
    RFC = 16,
    MensajeTicket1 = 17,
    NoBloquearSinExistencias = 18,
    PedirCantidad = 24,
    AnchoCantidad = 25,
    AnchoProducto = 26,
    AnchoPrecio = 27,
    AnchoTotal = 28,
    AnchoCodigo = 29,
    AnchoExistencias = 30,
    AlturaRenglon = 31,
    TamanoLetra = 32,
    MensajeTicket2 = 36,
    MensajeTicket3 = 37,
    MensajeCotizacion1 = 38,
    MensajeCotizacion2 = 40,
    FormatoVenta = 41,
    ImpresoraVenta = 42,
    FormatoCotizacion = 43,
    ImpresoraCotizacion = 44,
    FormatoPagoCredito = 45,
    ImpresoraPagoCredito = 46,
    FormatoRetiro = 47,
    ImpresoraRetiro = 48,
    FormatoCorte = 49,
    ImpresoraCorte = 50,
    FormatoApartado = 51,
    ImpresoraApartado = 52,
    CopiasVenta = 53,
    ModoVenta = 54,
    CopiasCotizacion = 55,
    ModoCotizacion = 56,
    CopiasPagoCredito = 57,
    ModoPagoCredito = 58,
    CopiasRetiro = 59,
    ModoRetiro = 60,
    CopiasCorte = 61,
    ModoCorte = 62,
    CopiasApartado = 63,
    ModoApartado = 64,
    FormatoVentaCredito = 65,
    ImpresoraVentaCredito = 66,
    CopiasVentaCredito = 67,
    ModoVentaCredito = 68,
    ModoFacturacion = 69,
    IVA = 70,
    RFCTimbrado = 71,
    UsuarioTimbrado = 72,
    PasswordTimbrado = 73,
    NoProcesarSinTotalPagado = 74,
    PLULongitudCodigo = 75,
    PLULongitudIdentificador = 76,
    PLUIdentificador = 77,
    PLUPosicion = 78,
    PLULongitud = 79,
    PesoPosicion = 80,
    PesoLongitud = 81,
    PesoEnteros = 82,
    ActivarPLU = 83,
};

// The rights that can be granted: the Id of each row of tbl_app_modulos,
// named after its Nombre.
enum class Right : int
{
    // Each value is the Id of its module row, so it must match the database exactly.
    PantallaDeVentas = 1,
    ReimpresionDeNotas = 2,
    CancelacionesDeVentas = 3,
    Descuentos = 4,
    CambiarPrecioEnCualquierRenglon = 5,
    CorteDeCaja = 6,
    DesbloquearCorte = 7,
    VentaACredito = 8,
    Cotizacion = 9,
    RetiroDeEfectivo = 10,
    Facturacion = 11,
    GenerarYReimprimirFactura = 12,
    CancelarFactura = 13,
    ControlDeCredito = 14,
    EstadoDeCuenta = 15,
    HistorialDePagos = 16,
    PagarPorCantidad = 17,
    PagarPorNota = 18,
    CancelacionDePagos = 19,
    Clientes = 20,
    AgregarClientes = 21,
    ModificarClientes = 22,
    BorrarClientes = 23,
    Reportes = 24,
    VentasPorDia = 25,
    Ganancias = 26,
    GraficaDeVentas = 27,
    VentasPorCliente = 28,
    ReporteDeVentasVsCobranza = 29,
    VentasPorVendedor = 30,
    VentasPorProducto = 31,
    CorteDeCajaSimplificado = 32,
    CatalogoDeProductos = 33,
    Inventarios = 34,
    ResurtidoDeMercancia = 35,
    ReporteDeCompras = 36,
    // No enumerator has the value 37; the same holds for 51, 69, 70, 75, 76, 81 to 83 and 85. A
    // number cast to Right in one of these gaps names no right in code.
    FlujoDeEfectivo = 38,
    SaldosDeClientes = 39,
    BalanceGeneral = 40,
    CapturaDeCompras = 41,
    ReimpresionesDeCompras = 42,
    CancelacionesDeCompras = 43,
    Ajustes = 44,
    Productos = 45,
    NuevoProducto = 46,
    BorrarProducto = 47,
    ModificarProducto = 48,
    CambioMasivoDePrecios = 49,
    FamiliasYProveedores = 50,
    Finanzas = 52,
    CategoriasESDinero = 53,
    Cuentas = 54,
    MovimientosBancos = 55,
    Activos = 56,
    Pasivos = 57,
    MovimientosPasivos = 58,
    CuentasPorPagar = 59,
    EstadoDeCuentaProveedores = 60,
    PagoParcial = 61,
    PagoTotal = 62,
    CancelacionDePagosAProveedores = 63,
    Configuraciones = 64,
    ConfiguracionDeFacturacion = 65,
    ConfiguracionGeneral = 66,
    Herramientas = 67,
    EtiquetasDeCodigoDeBarras = 68,
    ImportarDatosDesdeExcel = 71,
    Apariencia = 72,
    Colores = 73,
    ImagenDeFondo = 74,
    AyudaYSoporte = 77,
    Apartados = 78,
    CambiosDeMercancia = 79,
    VendedoresORepartidores = 80,
    TraspasoASucursal = 84,
    ReporteDePagosACreditos = 86,
    CatalogoDeClientes = 87,
    DetalleDeNotas = 88,
    ReporteDeTraspasos = 89,
    ModificarReporte = 90,
    Cobrar = 91,
    HistorialTraspasos = 92,
    SeguimientoCotizaciones = 93,
    CambiarEstatus = 94,
    EditarComentarios = 95,
    BorrarComentario = 96,
    AgregarComentario = 97,
    CobroEnEfectivo = 98,
    CobroConTarjeta = 99,
    CobroConCheque = 100,
    VenderAbajoDelPrecio1 = 101,
    VenderAbajoDelCosto = 102,
    CambiarListaDePrecios = 103,
    // The highest Id named here is 104.
    VenderDesdeAlmacen = 104,
};

// The form of a setting's Valor.
enum class SettingForm
{
    // NotASetting comes first, so it has the value 0 and a value-initialized SettingForm is
    // NotASetting.
    NotASetting,
    Flag,
    Whole,
    Decimal,
    Text,
    Path,
    YesWord
};

// The rows every new database comes with: the numbered settings with their
// form and defaults, and the rights (modules) that can be granted.
struct SettingRow
{
    // The same number as the row's Id in Tbl_App_Configuracion.
    Setting id;
    // Held by pointer, not copied, so whatever it points at must outlive the row.
    const char* name;
    SettingForm form;
    // The default Valor of the setting, held by pointer like name; it is to be read in the way
    // that form says.
    const char* value;
};

struct ModuleRow
{
    // This module's own Id.
    Right id;
    QString name;
    // Names another module by its Right, so moduleRows() forms a tree through these links.
    std::optional<Right> parent; // none for a top-level module
};

// Callers get a const reference and read the rows in place without changing them.
const std::vector<SettingRow>& defaultSettings();
const std::vector<ModuleRow>& moduleRows();

// The form of setting `id`; NotASetting for a number that is no setting.
SettingForm settingForm(int id);

} // namespace nopalia::data
