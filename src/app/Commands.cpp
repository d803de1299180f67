/*
 * Holds the main window's command table as static data, built on first call. Each entry gives the
 * QAction id, caption, placement, ribbon page and group, the rights that enable it, size and
 * whether it is always disabled. Entries are listed in layout order: each menu entry comes before
 * the items placed inside it, and ribbon items run page by page and group by group. ribbonPages()
 * gives the page order, and every page named by a Ribbon entry appears in it.
 */
#include "app/Commands.h"

namespace nopalia::app {

// Function-local static: built once, on first call, with thread-safe initialisation, and the
// returned reference stays valid for the rest of the program.
const QStringList& ribbonPages()
{
    // Ribbon pages take this order, not the order in which pages first appear in mainCommands();
    // here the two orders agree.
    static const QStringList pages{"Ventas", "Inventarios", "Finanzas", "Apariencia", "Otros Reportes", "Producción"};
    return pages;
}

const std::vector<CommandDef>& mainCommands()
{
    using P = CommandPlace;
    // Fields in order: id, caption, place, page, group, rights, large, alwaysDisabled. Menu
    // entries leave page and group empty. An empty rights list means the command is always
    // enabled. A list such as {72, 73} means the user must hold every listed right.
    static const std::vector<CommandDef> commands{
        {"cmdConfiguraciones", "Configuraciones", P::ApplicationMenu, "", "", {64}, false, false},
        {"cmdConfiguracionFacturacion", "Configuración de Facturación", P::Configuraciones, "", "", {65}, false, false},
        {"cmdConfiguracionGeneral", "Configuración General", P::Configuraciones, "", "", {66}, false, false},
        {"cmdSucursales", "Sucursales", P::Configuraciones, "", "", {}, false, false},
        {"cmdAlmacenes", "Almacenes", P::Configuraciones, "", "", {}, false, false},
        {"cmdMultiempresa", "Multiempresa", P::Configuraciones, "", "", {}, false, false},
        {"cmdHerramientas", "Herramientas", P::ApplicationMenu, "", "", {67}, false, false},
        {"cmdEtiquetasCodigoBarras", "Etiquetas de Código de Barras", P::Herramientas, "", "", {68}, false, false},
        {"cmdCorreoMasivo", "Correo Masivo", P::Herramientas, "", "", {}, false, false},
        {"cmdImportarExcel", "Importar Datos desde Excel", P::Herramientas, "", "", {71}, false, false},
        {"cmdImportarBaseDeDatos", "Importar Datos desde Basde de Datos", P::Herramientas, "", "", {}, false, false},
        {"cmdAyudaSoporte", "Ayuda y Soporte", P::ApplicationMenu, "", "", {77}, false, false},
        {"cmdCambiarUsuario", "Cambiar Usuario", P::ApplicationMenu, "", "", {}, false, false},
        {"cmdPantallaDeVentas", "Pantalla de Ventas", P::Ribbon, "Ventas", "Caja", {1}, true, false},
        {"cmdCorteDeCaja", "Corte de Caja", P::Ribbon, "Ventas", "Caja", {6}, true, false},
        {"cmdCancelacionesVentas", "Cancelaciones", P::Ribbon, "Ventas", "Caja", {3}, false, false},
        {"cmdRetiroEfectivo", "Retiro de Efectivo", P::Ribbon, "Ventas", "Caja", {10}, false, false},
        {"cmdCambiosMercancia", "Cambios de Mercancía", P::Ribbon, "Ventas", "Caja", {79}, false, false},
        {"cmdReimpresionVentas", "Reimpresión", P::Ribbon, "Ventas", "Caja", {2}, false, false},
        {"cmdHistorialTraspasos", "Historial Traspasos", P::Ribbon, "Ventas", "Caja", {92}, false, false},
        {"cmdFacturacion", "Facturación", P::Ribbon, "Ventas", "Facturación", {11}, true, false},
        {"cmdControlCredito", "Control de Crédito", P::Ribbon, "Ventas", "Crédito y Apartados", {14}, true, false},
        {"cmdApartados", "Apartados", P::Ribbon, "Ventas", "Crédito y Apartados", {78}, false, false},
        {"cmdCancelacionesCredito", "Cancelaciones", P::Ribbon, "Ventas", "Crédito y Apartados", {19}, false, false},
        {"cmdPlazos", "Plazos", P::Ribbon, "Ventas", "Crédito y Apartados", {}, false, false},
        {"cmdClientes", "Clientes", P::Ribbon, "Ventas", "Catálogos", {20}, true, false},
        {"cmdVendedores", "Vendedores ó Repartidores", P::Ribbon, "Ventas", "Catálogos", {80}, true, false},
        {"cmdRepVentasPorDia", "Ventas Por Día", P::Ribbon, "Ventas", "Reportes", {25}, false, false},
        {"cmdRepGanancias", "Ganancias", P::Ribbon, "Ventas", "Reportes", {26}, false, false},
        {"cmdGraficaVentas", "Gráfica de Ventas", P::Ribbon, "Ventas", "Reportes", {27}, false, false},
        {"cmdRepVentasPorCliente", "Ventas por Cliente", P::Ribbon, "Ventas", "Reportes", {28}, false, false},
        {"cmdVentasVsCobranza", "Reporte de Ventas Vs Cobranza", P::Ribbon, "Ventas", "Reportes", {29}, false, false},
        {"cmdRepVentasPorVendedor", "Ventas por Vendedor", P::Ribbon, "Ventas", "Reportes", {30}, false, false},
        {"cmdRepVentasPorProducto", "Ventas por Producto", P::Ribbon, "Ventas", "Reportes", {31}, false, false},
        {"cmdRepCorteCajaSimplificado", "Corte de Caja Simplificado", P::Ribbon, "Ventas", "Reportes", {32}, false, false},
        {"cmdRepVentasPorProveedor", "Ventas por Proveedor", P::Ribbon, "Ventas", "Reportes", {78}, false, false},
        {"cmdCapturaCompras", "Captura de Compras", P::Ribbon, "Inventarios", "Movimientos", {41}, true, false},
        {"cmdOrdenDeCompra", "Orden de Compra", P::Ribbon, "Inventarios", "Movimientos", {}, true, false},
        {"cmdReimpresionCompras", "Reimpresiones", P::Ribbon, "Inventarios", "Movimientos", {42}, false, false},
        {"cmdCancelacionesCompras", "Cancelaciones", P::Ribbon, "Inventarios", "Movimientos", {43}, false, false},
        {"cmdAjustes", "Ajustes", P::Ribbon, "Inventarios", "Movimientos", {44}, false, false},
        {"cmdTraspasosAlmacenes", "Traspasos Almacenes", P::Ribbon, "Inventarios", "Movimientos", {}, false, false},
        {"cmdProductos", "Productos", P::Ribbon, "Inventarios", "Catálogos", {45}, true, false},
        {"cmdPreciosMasivos", "Cambio Masivo de Precios", P::Ribbon, "Inventarios", "Catálogos", {49}, false, false},
        {"cmdFamilias", "Familias", P::Ribbon, "Inventarios", "Catálogos", {50}, false, false},
        {"cmdProveedores", "Proveedores", P::Ribbon, "Inventarios", "Catálogos", {50}, false, false},
        {"cmdActualizarCatalogo", "Actualizar Catálogo", P::Ribbon, "Inventarios", "Catálogo en Línea", {}, false, true},
        {"cmdExportarCatalogo", "Exportar Catálogo", P::Ribbon, "Inventarios", "Catálogo en Línea", {}, false, true},
        {"cmdRepCatalogoProductos", "Catálogo de Productos", P::Ribbon, "Inventarios", "Reportes", {33}, false, false},
        {"cmdRepInventarios", "Inventarios", P::Ribbon, "Inventarios", "Reportes", {34}, false, false},
        {"cmdRepResurtido", "Resurtido de Mercancía", P::Ribbon, "Inventarios", "Reportes", {35}, false, false},
        {"cmdRepCompras", "Compras", P::Ribbon, "Inventarios", "Reportes", {36}, false, false},
        {"cmdCapturaMovimientos", "Captura de Movimientos", P::Ribbon, "Finanzas", "Finanzas", {52}, true, false},
        {"cmdCuentasPorPagar", "Cuentas por Pagar", P::Ribbon, "Finanzas", "Cuentas Por Pagar", {59}, true, false},
        {"cmdCancelacionesCuentasPorPagar", "Cancelaciones", P::Ribbon, "Finanzas", "Cuentas Por Pagar", {63}, true, false},
        {"cmdRepFlujoEfectivo", "Flujo de Efectivo", P::Ribbon, "Finanzas", "Reportes", {38}, true, false},
        {"cmdRepSaldosClientes", "Saldos de Clientes", P::Ribbon, "Finanzas", "Reportes", {39}, true, false},
        {"cmdRepBalanceGeneral", "Balance General", P::Ribbon, "Finanzas", "Reportes", {40}, true, false},
        {"cmdColorPlata", "Plata", P::Ribbon, "Apariencia", "Color de Menú", {72, 73}, true, false},
        {"cmdColorObsidiana", "Obsidiana", P::Ribbon, "Apariencia", "Color de Menú", {72, 73}, true, false},
        {"cmdColorLuna", "Luna", P::Ribbon, "Apariencia", "Color de Menú", {72, 73}, true, false},
        {"cmdFondoSeleccionar", "Seleccionar", P::Ribbon, "Apariencia", "Fondo de Pantalla", {72, 74}, true, false},
        {"cmdRepPagosCreditos", "Reporte de Pagos a Créditos", P::Ribbon, "Otros Reportes", "Ventas", {86}, true, false},
        {"cmdRepCatClientes", "Catálogo de Clientes", P::Ribbon, "Otros Reportes", "Ventas", {87}, true, false},
        {"cmdRepDetalleNotas", "Detalle de Notas", P::Ribbon, "Otros Reportes", "Ventas", {88}, true, false},
        {"cmdRepComVendedores", "Comisiones por Vendedor", P::Ribbon, "Otros Reportes", "Ventas", {}, true, false},
        {"cmdRepSeguimientoCot", "Seguimiento a Cotizaciones", P::Ribbon, "Otros Reportes", "Ventas", {}, true, false},
        {"cmdRepCatCompletoProds", "Catálogo Completo de Productos", P::Ribbon, "Otros Reportes", "Inventarios", {}, true, false},
        {"cmdRepTraspasos", "Reporte de Traspasos", P::Ribbon, "Otros Reportes", "Inventarios", {89}, true, false},
        {"cmdOrdenProduccion", "Orden de Producción", P::Ribbon, "Producción", "Módulos", {}, true, false},
        {"cmdProductoTerminado", "Producto Terminado", P::Ribbon, "Producción", "Módulos", {}, true, false},
        {"cmdAsignacionMateriales", "Asignación de Materiales", P::Ribbon, "Producción", "Catálogos", {}, true, false},
        {"cmdMateriales", "Materiales", P::Ribbon, "Producción", "Catálogos", {}, true, false},
        {"cmdCategoriasMateriales", "Categorías Materiales", P::Ribbon, "Producción", "Catálogos", {}, true, false},
    };
    // Callers get a reference to the single static vector, and the order of its entries is the
    // layout order.
    return commands;
}

} // namespace nopalia::app
