/*
 * Writes PNG pictures of the finance screens rather than testing behaviour, and is skipped unless
 * NOPALIA_SHOTS_DIR is set. It first stores a company name, accounts, categories, movements,
 * assets and liabilities through the ledger. It then pictures every tab of the finance screen and
 * the new-movement dialog, and exports one movement voucher as PNG. Finally it fills a seeded year
 * of sales and pictures both charts. The only expectations are that files save, that a voucher
 * report was produced and that no message was shown.
 */
#include "FinanceFixture.h"

#include "data/FixedRows.h"
#include "data/Transaction.h"
#include "finance/MovementVoucher.h"
#include "finance/ui/Finanzas.h"
#include "finance/ui/Grafica.h"
#include "finance/ui/ModMovimientos.h"
#include "finance/ui/VentasVsCobranza.h"
#include "reports/RecordingOutput.h"
#include "reports/ReportExport.h"
#include "reports/ShippedTemplates.h"
#include "ui/BackgroundQuery.h"
#include "ui/Messages.h"

#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QRandomGenerator>
#include <QTabWidget>
#include <QTableView>

using namespace nopalia;
using finance::Direction;
using finance::LiabilityChange;
using test::pesos;

namespace {

// Pictures of the finance screens and charts over a year of sample sales,
// written when NOPALIA_SHOTS_DIR names a folder.
class FinanceScreenshots : public test::FinanceFixture
{
protected:
    // GTEST_SKIP in SetUp skips the test body; mkpath creates any missing parent folders.
    void SetUp() override
    {
        dir = qEnvironmentVariable("NOPALIA_SHOTS_DIR");
        if (dir.isEmpty())
            GTEST_SKIP() << "NOPALIA_SHOTS_DIR not set";
        QDir().mkpath(dir);
    }
    void save(QWidget* w, const QString& name)
    {
        // grab renders the widget as it stands into a pixmap, which is then saved under the
        // folder.
        ASSERT_TRUE(w->grab().save(dir + u'/' + name + QStringLiteral(".png")));
    }
    // A year of sales and credit payments ending yesterday, heavier at
    // midday and on the weekends, growing through the year.
    void yearOfSales()
    {
        // The fixed seed gives the same amounts and hours on every run, though the dates follow
        // today.
        QRandomGenerator random(2026);
        const QDate first = QDate::currentDate().addYears(-1);
        // One transaction around the whole year, committed once at the end.
        data::Transaction tx = db().transaction();
        for (QDate d = first; d < QDate::currentDate(); d = d.addDays(1)) {
            // Six sales on weekdays and twelve on Saturday and Sunday, plus one more every 60
            // days. A Saturday 130 days in gets 6 + 6 + 2 = 14.
            const int sales = 6 + (d.dayOfWeek() >= 6 ? 6 : 0) + int(first.daysTo(d) / 60);
            for (int i = 0; i < sales; ++i) {
                // bounded(11) gives 0 to 10, so hours run from 9 to 19.
                const int hour = 9 + int(random.bounded(11));
                // Sales from 12:00 to 15:00 are tripled.
                const int weight = (hour >= 12 && hour <= 15) ? 3 : 1;
                // The upper bound is excluded, so amounts run from 20,000 to 89,999 cents before
                // the midday weight.
                db().insertRow("Tbl_App_Saldos",
                               {{"Total", QVariant::fromValue(core::Money::fromCents(
                                              qint64(random.bounded(20000, 90000)) * weight))},
                                {"Fecha", QDateTime(d, QTime(hour, int(random.bounded(60))))},
                                {"Tipo", QStringLiteral("Venta")}});
            }
            // Days 3, 10, 17, 24 and 31 each get one credit payment of 1,500 to 5,999 pesos at
            // 11:00.
            if (d.day() % 7 == 3)
                db().insertRow("Tbl_App_SaldosCredito",
                               {{"Cantidad", QVariant::fromValue(core::Money::fromPesos(
                                                 qint64(random.bounded(1500, 6000))))},
                                {"Fecha", QDateTime(d, QTime(11, 0))},
                                {"Cliente", 1}});
        }
        tx.commit();
    }

    QString dir;
    ui::ScriptedMessages messages;
    reports::RecordingOutput output;
};

TEST_F(FinanceScreenshots, EveryTabTheVoucherAndBothCharts)
{
    // Installs the shipped report templates that the voucher prints through.
    reports::ShippedTemplates::install(reg.ws().CarpetaSistema());
    // The company name that the voucher and screens show.
    db().exec("update Tbl_App_Configuracion set Valor = ? where Id = ?",
              {QStringLiteral("Ferretería El Nopal"), int(data::Setting::NombreEmpresa)});
    const qint64 banorte = account("Banorte", "0012-4471");
    const qint64 hsbc = account("HSBC", "7788-1020");
    const qint64 renta = category("Renta");
    const qint64 servicios = category("Servicios");
    const qint64 depositos = category("Depósitos");
    const QDateTime now = QDateTime::currentDateTime();
    qint64 voucher = 0;
    const struct
    {
        const char* titulo;
        qint64 categoria;
        int pesos;
        Direction tipo;
        const char* descripcion;
        qint64 cuenta;
    } movements[] = {
        {"Renta del local", renta, 8500, Direction::Retiro, "Marzo", banorte},
        {"Depósito de ventas", depositos, 23450, Direction::Deposito, "Semana 11", banorte},
        {"Luz", servicios, 1320, Direction::Retiro, "Bimestre", 0},
        {"Depósito de ventas", depositos, 18900, Direction::Deposito, "Semana 12", hsbc},
        {"Compra de Mercancía", finance::Ledger::CategoriaCompras, 4200, Direction::Retiro, "", 0},
    };
    // Movements fall 10, 8, 6, 4 and 2 days before now.
    int day = 0;
    for (const auto& m : movements) {
        finance::Movement mv{.titulo = QString::fromUtf8(m.titulo),
                             .categoria = m.categoria,
                             .amount = pesos(m.pesos),
                             .tipo = m.tipo,
                             .descripcion = QString::fromUtf8(m.descripcion),
                             .fecha = now.addDays(-10 + 2 * day++)};
        // A cuenta of 0 means no account, so the field is set only otherwise.
        if (m.cuenta)
            mv.cuenta = m.cuenta;
        const qint64 id = ledger.storeMovement(mv).id;
        // day is incremented while building mv, so it equals 2 for the second movement, the first
        // deposit.
        if (day == 2)
            voucher = id; // the first deposit, through the bank
    }
    ledger.storeBankMovement({.cuenta = hsbc,
                              .tipo = Direction::Retiro,
                              .amount = pesos(2500),
                              .concepto = "Comisión y cheque",
                              .fecha = now.addDays(-1)});
    ledger.storeAsset({.nombre = "Camioneta de reparto",
                       .precio = pesos(185000),
                       .precioReVenta = pesos(60000),
                       .tiempoVida = 60,
                       .fecha = now.addMonths(-14)});
    ledger.storeAsset({.nombre = "Mostrador refrigerado",
                       .precio = pesos(32000),
                       .precioReVenta = pesos(5000),
                       .tiempoVida = 48,
                       .fecha = now.addMonths(-5)});
    const qint64 prestamo = ledger
                                .storeLiability({.nombre = "Préstamo bancario",
                                                 .cantidad = pesos(50000),
                                                 .fecha = now.addMonths(-6)})
                                .id;
    const qint64 proveedor = ledger
                                 .storeLiability({.nombre = "Crédito proveedor",
                                                  .cantidad = pesos(12000),
                                                  .fecha = now.addMonths(-1)})
                                 .id;
    ledger.storeLiabilityMovement({.pasivo = prestamo,
                                   .amount = pesos(5000),
                                   .tipo = LiabilityChange::Pago,
                                   .fecha = now.addMonths(-2)});
    ledger.storeLiabilityMovement({.pasivo = prestamo,
                                   .amount = pesos(5000),
                                   .tipo = LiabilityChange::Pago,
                                   .fecha = now.addMonths(-1)});
    ledger.storeLiabilityMovement({.pasivo = proveedor,
                                   .amount = pesos(3000),
                                   .tipo = LiabilityChange::Aumento,
                                   .fecha = now.addDays(-3)});

    finance::TFrmFinanzas screen(reg.ws(), messages, output);
    screen.setAttribute(Qt::WA_DeleteOnClose, false);
    screen.resize(900, 480);
    screen.show();
    screen.FormActivate();
    // Seven names in tab order; the loop below runs to tabs()->count(), so there must be at least
    // that many names.
    static const char* const names[] = {
        "finanzas-movimientos", "finanzas-categorias", "finanzas-cuentas",   "finanzas-bancos",
        "finanzas-activos",     "finanzas-pasivos",    "finanzas-movpasivos"};
    for (int i = 0; i < screen.tabs()->count(); ++i) {
        screen.tabs()->setCurrentIndex(i);
        // Selects row 0, column 1 of each tab's list so the picture shows a selected row.
        screen.list(finance::TFrmFinanzas::Tab(i))
            ->setCurrentIndex(screen.list(finance::TFrmFinanzas::Tab(i))->model()->index(0, 1));
        save(&screen, QString::fromLatin1(names[i]));
    }
    screen.tabs()->setCurrentIndex(0);
    screen.anadirMovimientoClick();
    save(screen.movimientoDialog(), QStringLiteral("finanzas-dialogo-movimiento"));
    // Rejecting closes the dialog before the next screens are built.
    screen.movimientoDialog()->reject();

    // The voucher goes to the recording output. Its last job's report is exported as PNG, and an
    // empty string means success.
    finance::MovementVoucher(reg.ws(), output).show(voucher);
    ASSERT_FALSE(output.jobs.empty());
    EXPECT_EQ(reports::ReportExport::write(*output.jobs.back().job.report,
                                           reports::ReportExport::Format::Png,
                                           dir + QStringLiteral("/movimiento-finanzas.png")),
              QString());

    yearOfSales();
    finance::TFrmGrafica grafica(reg.ws(), messages, output);
    grafica.setAttribute(Qt::WA_DeleteOnClose, false);
    grafica.show();
    grafica.FormActivate();
    grafica.query().waitForFinished();
    save(&grafica, QStringLiteral("grafica-ventas-por-mes"));
    // The day view covers the last month.
    grafica.de()->setDate(QDate::currentDate().addMonths(-1));
    grafica.a()->setDate(QDate::currentDate());
    grafica.porDiaClick();
    grafica.query().waitForFinished();
    save(&grafica, QStringLiteral("grafica-ventas-por-dia"));

    finance::TFrmVentasVsCobranza vs(reg.ws(), messages);
    vs.setAttribute(Qt::WA_DeleteOnClose, false);
    vs.show();
    vs.FormActivate();
    vs.query().waitForFinished();
    save(&vs, QStringLiteral("ventas-vs-cobranza"));
    // Any messages shown are joined into the failure text.
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.shown.join('\n').toStdString();
}

} // namespace
