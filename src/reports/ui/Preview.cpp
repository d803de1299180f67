/*
 * Shows a prepared report one page at a time as an image, with page buttons, a zoom list, a text
 * search, printing and export. The constructor builds the toolbar and ends with render(), and
 * showPage(), setZoom() and find() each store their state and call render() again. m_foundPage and
 * m_foundItem are shared by find() and render(): they mark the last hit, which render() highlights
 * when that page is shown. Printing and the save dialog go through PrintDialogs; messages go
 * through Messages.
 */
#include "reports/ui/Preview.h"

#include "reports/ReportExport.h"
#include "reports/ReportPainter.h"
#include "reports/ui/PrintDialogs.h"
#include "reports/ui/ScreenOutput.h"
#include "ui/Messages.h"

#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

namespace nopalia::reports {

namespace {

// What the user knows each shipped document by.
QString knownName(const QString& base)
{
    // Keys are lowercase template base names; several keys map to the same title, so the map
    // cannot be reversed.
    static const QHash<QString, QString> names{
        {QStringLiteral("apartado"), QStringLiteral("Nota de Apartado")},
        {QStringLiteral("balancegeneral"), QStringLiteral("Balance General")},
        {QStringLiteral("cfdi"), QStringLiteral("Factura")},
        {QStringLiteral("catclientes"), QStringLiteral("Catálogo de Clientes")},
        {QStringLiteral("catcompletoprods"), QStringLiteral("Catálogo Completo de Productos")},
        {QStringLiteral("catalogodeproductos"), QStringLiteral("Catálogo de Productos")},
        {QStringLiteral("comvendedores"), QStringLiteral("Comisiones de Vendedores")},
        {QStringLiteral("compras"), QStringLiteral("Compras")},
        {QStringLiteral("comprobantecompra"), QStringLiteral("Comprobante de Compra")},
        {QStringLiteral("cortedecaja"), QStringLiteral("Corte de Caja")},
        {QStringLiteral("cortedecajasimplificado"), QStringLiteral("Corte de Caja Simplificado")},
        {QStringLiteral("cotizacion"), QStringLiteral("Cotización")},
        {QStringLiteral("cuentasxpagarpago"), QStringLiteral("Pago a Proveedor")},
        {QStringLiteral("detallesnotas"), QStringLiteral("Detalle de Notas")},
        {QStringLiteral("estadodecuenta"), QStringLiteral("Estado de Cuenta")},
        {QStringLiteral("estadodecuentacxp"), QStringLiteral("Estado de Cuenta del Proveedor")},
        {QStringLiteral("etiquetascb"), QStringLiteral("Etiquetas de Código de Barras")},
        {QStringLiteral("etiquetascb80"), QStringLiteral("Etiquetas de Código de Barras")},
        {QStringLiteral("etiquetascabezeras"), QStringLiteral("Etiquetas de Código de Barras")},
        {QStringLiteral("facturacb"), QStringLiteral("Factura")},
        {QStringLiteral("facturapi"), QStringLiteral("Factura")},
        {QStringLiteral("flujodeefectivo"), QStringLiteral("Flujo de Efectivo")},
        {QStringLiteral("historialdepagos"), QStringLiteral("Historial de Pagos")},
        {QStringLiteral("inventarios"), QStringLiteral("Inventarios")},
        {QStringLiteral("kardexmovimientos"), QStringLiteral("Movimientos de Inventario")},
        {QStringLiteral("movimientofinanzas"), QStringLiteral("Movimiento de Finanzas")},
        {QStringLiteral("notacredito"), QStringLiteral("Nota de Crédito")},
        {QStringLiteral("nota"), QStringLiteral("Nota de Venta")},
        {QStringLiteral("notapagocredito"), QStringLiteral("Comprobante de Pago")},
        {QStringLiteral("ordendecompramexico"), QStringLiteral("Orden de Compra")},
        {QStringLiteral("ordendeproduccion"), QStringLiteral("Orden de Producción")},
        {QStringLiteral("pagoscreditos"), QStringLiteral("Pagos de Créditos")},
        {QStringLiteral("resurtido"), QStringLiteral("Resurtido")},
        {QStringLiteral("retiroefectivo"), QStringLiteral("Retiro de Efectivo")},
        {QStringLiteral("saldosclientes"), QStringLiteral("Saldos de Clientes")},
        {QStringLiteral("seguimientocot"), QStringLiteral("Seguimiento de Cotizaciones")},
        {QStringLiteral("traspaso"), QStringLiteral("Traspaso")},
        {QStringLiteral("traspasos"), QStringLiteral("Traspasos")},
        {QStringLiteral("traspasosalmacenes"), QStringLiteral("Traspasos entre Almacenes")},
        {QStringLiteral("ventas"), QStringLiteral("Ventas")},
        {QStringLiteral("ventasxcliente"), QStringLiteral("Ventas por Cliente")},
        {QStringLiteral("ventasxfamilia"), QStringLiteral("Ventas por Familia")},
        {QStringLiteral("ventasxproducto"), QStringLiteral("Ventas por Producto")},
        {QStringLiteral("ventasxproveedor"), QStringLiteral("Ventas por Proveedor")},
        {QStringLiteral("ventasxvendedor"), QStringLiteral("Ventas por Vendedor")},
    };
    // An unknown base gives an empty string, which documentName() treats as "not known".
    return names.value(base);
}

} // namespace

QString TFrmPreview::documentName(const QString& templateName)
{
    // completeBaseName() drops only the last suffix, so "CorteDeCajaMini.fr3" gives
    // "CorteDeCajaMini".
    const QString base = QFileInfo(templateName).completeBaseName();
    // With "CorteDeCajaMini" the whole name is not a key, so the loop below tries the paper
    // endings. "Mini" matches, chopped(4) leaves "CorteDeCaja", and its lowercase "cortedecaja"
    // gives "Corte de Caja".
    QString name = knownName(base.toLower());
    // The paper size is a setting, not part of the document's name.
    for (const QString& paper : {QStringLiteral("Laser"), QStringLiteral("Mini")})
        if (name.isEmpty() && base.endsWith(paper, Qt::CaseInsensitive))
            name = knownName(base.chopped(paper.size()).toLower());
    // The loop only looks again while no name has been found, so at most one ending is removed.
    if (!name.isEmpty())
        return name;
    // A template of the shop's own: its words, split where the capitals are.
    static const QRegularExpression words(QStringLiteral("(?<=[a-zà-ÿ])(?=[A-ZÀ-Þ])"));
    // A space goes only where a lowercase letter is followed by a capital. "VentasMensuales"
    // becomes "Ventas Mensuales", while "ABCReport" stays whole because a capital comes before the
    // "R".
    return QString(base).replace(words, QStringLiteral(" "));
}

TFrmPreview::TFrmPreview(ReportJob job, ui::Messages& messages, PrintDialogs& dialogs,
                         QWidget* parent)
    // A dialog to the window system, so it stays over the window that asked
    // for it; it still blocks nothing and can be minimised and maximised.
    : QWidget(parent, Qt::Dialog | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint),
      m_job(std::move(job)), m_messages(messages), m_dialogs(dialogs)
{
    // A job without a report gets an empty one, so pageCount(), render(), find() and the print and
    // export paths can always dereference m_job.report.
    if (!m_job.report)
        m_job.report = std::make_shared<PreparedReport>();
    // The window deletes itself when closed, so whoever creates it does not have to keep or free
    // it.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Vista previa - %1").arg(documentName(m_job.templateName)));
    resize(900, 700);

    auto* bar = new QHBoxLayout;
    // Every toolbar push button is made here, with the same focus and default-button settings.
    auto button = [&](const QString& text, auto slot) {
        auto* b = new QPushButton(text, this);
        // Enter on the preview is not "print": printing is asked for by name.
        b->setAutoDefault(false);
        // Tab can still reach the buttons, but a click does not take focus away from the page.
        b->setFocusPolicy(Qt::TabFocus);
        connect(b, &QPushButton::clicked, this, slot);
        bar->addWidget(b);
        return b;
    };
    button(QStringLiteral("Imprimir"), [this] { printWithDialog(); });
    auto* exportButton = new QToolButton(this);
    exportButton->setText(QStringLiteral("Exportar"));
    exportButton->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(exportButton);
    const auto& formats = ReportExport::all();
    for (int i = 0; i < formats.size(); ++i)
        menu->addAction(ReportExport::filter(formats[i]), this, [this, i] { exportTo(i); });
    exportButton->setMenu(menu);
    bar->addWidget(exportButton);
    bar->addSpacing(12);
    button(QStringLiteral("|<"), [this] { showPage(0); })->setToolTip(QStringLiteral("Primera"));
    button(QStringLiteral("<"), [this] {
        showPage(m_page - 1);
    })->setToolTip(QStringLiteral("Anterior"));
    m_pageLabel = new QLabel(this);
    bar->addWidget(m_pageLabel);
    button(QStringLiteral(">"), [this] {
        showPage(m_page + 1);
    })->setToolTip(QStringLiteral("Siguiente"));
    button(QStringLiteral(">|"), [this] {
        showPage(pageCount() - 1);
    })->setToolTip(QStringLiteral("Última"));
    bar->addSpacing(12);
    m_zoomBox = new QComboBox(this);
    for (int z : {50, 75, 100, 125, 150, 200})
        m_zoomBox->addItem(QStringLiteral("%1 %").arg(z), z / 100.0);
    // Index 2 is the 100 % entry, which matches the starting m_zoom of 1.0.
    m_zoomBox->setCurrentIndex(2);
    // activated fires only on a user's choice, so setting the index above does not render early.
    connect(m_zoomBox, &QComboBox::activated, this,
            [this](int i) { setZoom(m_zoomBox->itemData(i).toDouble()); });
    bar->addWidget(m_zoomBox);
    bar->addSpacing(12);
    m_search = new QLineEdit(this);
    m_search->setPlaceholderText(QStringLiteral("Buscar texto"));
    bar->addWidget(m_search);
    // An empty search box does nothing; a search with no hit shows a message instead of failing
    // silently.
    auto doFind = [this] {
        if (!m_search->text().isEmpty() && !find(m_search->text()))
            m_messages.info(this, QStringLiteral("No se encontró el texto"));
    };
    connect(m_search, &QLineEdit::returnPressed, this, doFind);
    button(QStringLiteral("Buscar"), doFind);
    bar->addStretch();

    m_canvas = new QLabel(this);
    m_canvas->setAlignment(Qt::AlignCenter);
    m_scroll = new QScrollArea(this);
    m_scroll->setWidget(m_canvas);
    m_scroll->setWidgetResizable(true);
    m_scroll->setBackgroundRole(QPalette::Dark);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(m_scroll, 1);
    // The keyboard starts on the page, where the arrows scroll it.
    m_scroll->setFocusPolicy(Qt::StrongFocus);
    setFocusProxy(m_scroll);
    // Escape is a window-wide shortcut, so it closes the preview even while the search box has
    // focus.
    m_scroll->setFocus();
    auto* close = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    close->setContext(Qt::WindowShortcut);
    connect(close, &QShortcut::activated, this, &QWidget::close);
    // Draws the first page, or the "no pages" state, before the window is shown.
    render();
}

void TFrmPreview::showPage(int page)
{
    // The upper bound is held at 0 or more because qBound needs min <= max, so an empty report
    // stays on page 0. Out-of-range requests from the < and > buttons are clamped, not wrapped.
    m_page = qBound(0, page, qMax(0, pageCount() - 1));
    render();
}

void TFrmPreview::setZoom(double zoom)
{
    m_zoom = qBound(0.25, zoom, 4.0);
    render();
}

// After a hit, the search resumes just after it, even if the user has paged elsewhere; with no
// hit, it starts at the top of the current page.
bool TFrmPreview::find(const QString& text)
{
    const auto& pages = m_job.report->pages;
    int page = m_foundPage < 0 ? m_page : m_foundPage;
    int item = m_foundPage < 0 ? -1 : m_foundItem;
    // There are pageCount()+1 passes, so the starting page is searched once more from its top. A
    // match above the last hit is found after the search wraps around.
    for (int tries = 0; tries <= pageCount(); ++tries) {
        const auto& items = pages[std::size_t(page)].items;
        for (int i = item + 1; i < int(items.size()); ++i) {
            // Only memo items are searched; other kinds of item never match, even when they hold
            // text.
            if (items[std::size_t(i)].kind == ObjectKind::Memo &&
                items[std::size_t(i)].text.contains(text, Qt::CaseInsensitive)) {
                m_foundPage = page;
                m_foundItem = i;
                showPage(page);
                return true;
            }
        }
        // The modulo wraps from the last page to the first; qMax(1, ...) keeps the divisor from
        // being zero.
        page = (page + 1) % qMax(1, pageCount());
        item = -1;
    }
    // A failed search forgets the last hit, so the highlight goes away on the next render and the
    // next search starts from the current page.
    m_foundPage = m_foundItem = -1;
    return false;
}

void TFrmPreview::printWithDialog()
{
    // An empty report is not printed, and no message is shown.
    if (m_job.report->isEmpty())
        return;
    // The job's printer is chosen in the dialog beforehand. Full-page mode puts the painter's
    // origin at the paper's corner, not at the printable area.
    QPrinter printer(QPrinter::HighResolution);
    if (!m_job.printer.isEmpty())
        printer.setPrinterName(m_job.printer);
    printer.setFullPage(true);
    // Cancelling the dialog prints nothing.
    if (!m_dialogs.choosePrinter(this, printer))
        return;
    if (!ReportPainter::paintAll(printer, *m_job.report))
        m_messages.error(this, ScreenOutput::printFailure(printer.printerName()));
}

void TFrmPreview::exportTo(int formatIndex)
{
    // value() gives a default-constructed format for an index out of range, instead of failing.
    const auto format = ReportExport::all().value(formatIndex);
    // The suggested file keeps the template's base name with the format's suffix, for example
    // "Ventas.pdf" for a PDF export of "Ventas.fr3".
    const QString suggested =
        QFileInfo(m_job.templateName).completeBaseName() + u'.' + ReportExport::suffix(format);
    const QString path = m_dialogs.saveFileName(this, QStringLiteral("Exportar reporte"), suggested,
                                                ReportExport::filter(format));
    // An empty path means the user cancelled the save dialog.
    if (path.isEmpty())
        return;
    // An empty string from write() means success; anything else is shown to the user as the error.
    const QString error = ReportExport::write(*m_job.report, format, path);
    if (!error.isEmpty())
        m_messages.error(this, error);
}

void TFrmPreview::render()
{
    const int count = pageCount();
    m_pageLabel->setText(count == 0 ? QStringLiteral("Sin páginas")
                                    : QStringLiteral("Página %1 de %2").arg(m_page + 1).arg(count));
    if (count == 0) {
        m_canvas->setPixmap(QPixmap());
        return;
    }
    const PreparedPage& page = m_job.report->pages[std::size_t(m_page)];
    // The resolution counts both zoom and screen density: zoom 1.5 on a screen with a device pixel
    // ratio of 2 renders at 96 × 1.5 × 2 = 288 dots per inch.
    QImage image = ReportPainter::image(page, 96 * m_zoom * devicePixelRatioF());
    // The highlight is drawn only when the last hit is on the page being shown. The item's
    // rectangle is scaled by the same zoom and pixel ratio as the image, and the colour is a
    // see-through yellow.
    if (m_foundPage == m_page && m_foundItem >= 0) {
        QPainter p(&image);
        const double s = m_zoom * devicePixelRatioF();
        const QRectF r = page.items[std::size_t(m_foundItem)].rect;
        p.fillRect(QRectF(r.left() * s, r.top() * s, r.width() * s, r.height() * s),
                   QColor(255, 220, 0, 90));
    }
    // Marking the image with the device pixel ratio makes the label show it at its logical size,
    // sharp on high-density screens.
    image.setDevicePixelRatio(devicePixelRatioF());
    m_canvas->setPixmap(QPixmap::fromImage(image));
}

} // namespace nopalia::reports
