/*
 * Checks that the exchange tools in the Herramientas ribbon open one screen however often they are
 * triggered, and takes pictures of the import and bulk mail screens. The fixture test triggers
 * each command twice and then counts the open screens of each type. The picture test builds its
 * own installation with the demo shop, a local SMTP sink and a wired TFrmPrincipal. It then drives
 * the import screen through a queued file dialog answer and a column mapping, and the bulk mail
 * screen through a real send. The mail settings must be appended and the workbook answer queued
 * before the screens that read them run.
 */
#include "../exchange/ExchangeFixture.h"
#include "WiringFixture.h"

#include "app/DemoShop.h"
#include "app/ui/BackgroundArea.h"
#include "app/ui/Principal.h"
#include "app/ui/ScreenWiring.h"
#include "exchange/ui/CorreoMasivo.h"
#include "exchange/ui/Importar.h"
#include "exchange/ui/ImportarDB.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace nopalia;

namespace {

class ExchangeWiringTest : public test::WiringFixture
{};

TEST_F(ExchangeWiringTest, EachToolOfHerramientasOpensItsScreenOnce)
{
    // Each command is triggered twice, so a count of one below shows that the second trigger
    // reused the first screen.
    for (const char* id : {"cmdImportarExcel", "cmdImportarBaseDeDatos", "cmdCorreoMasivo"}) {
        trigger(id);
        trigger(id);
    }
    EXPECT_EQ(open<exchange::TFrmImportar>(), 1);
    EXPECT_EQ(open<exchange::TFrmImportarDB>(), 1);
    EXPECT_EQ(open<exchange::TFrmCorreoMasivo>(), 1);
    // A shown message here would mean a screen complained while opening; joining them puts every
    // message into the failure output.
    EXPECT_TRUE(inst.messages.shown.isEmpty()) << inst.messages.shown.join(" | ").toStdString();
}

// Pictures of the exchange screens at 1366 x 768, taken only when
// NOPALIA_SHOTS_DIR names a folder.
TEST(ExchangeScreenshots, ImportWithAMappedSheetAndBulkMailAfterARun)
{
    const QString dir = qEnvironmentVariable("NOPALIA_SHOTS_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "NOPALIA_SHOTS_DIR not set";
    test::Installation inst;
    inst.pointIniAtTestDatabase();
    app::fillDemoShop(inst.db.db());
    inst.createConfigurationDatabase();
    test::SmtpSink server;
    // Questions answered yes, messages recorded: the run itself is real.
    ui::ScriptedMessages messages;
    // Uses its own ScriptedMessages, so the check after sending looks only at what this run
    // showed; the folder paths end in a separator.
    app::TFrmPrincipal principal({messages, inst.fileDialogs, inst.launcher,
                                  inst.working.path() + u'/', inst.program.path() + u'/',
                                  inst.db.fileName()});
    app::wireScreens(principal);
    data::Workstation& ws = principal.workstation();
    ws.setIdUsuario(1);
    {
        // Append keeps the settings already in the file; the mail group points sending at the
        // sink's port on loopback.
        QFile conf(ws.CarpetaSistema() + QStringLiteral("nopalia.conf"));
        ASSERT_TRUE(conf.open(QIODevice::Append));
        // The loopback server speaks no TLS: sending in clear is chosen by name.
        conf.write("\n[mail]\nserver=127.0.0.1\nport=" + QByteArray::number(server.port()) +
                   "\nsender=ofertas@abarrotes-lupita.mx\nsecurity=none\n");
    }
    // Every demo customer but the third with an address.
    ws.cnn().exec("update Tbl_App_Clientes set Correo = 'cliente' || Id || '@ejemplo.mx'");
    // min(Id) + 2 picks the third customer only when the ids run without gaps; for example, ids 1,
    // 2, 3… give Id 3.
    ws.cnn().exec("update Tbl_App_Clientes set Correo = null where Id = (select min(Id) + 2 "
                  "from Tbl_App_Clientes)");
    // A fixed size gives pictures of the same dimensions each run; the short wait lets pending
    // layout and paint events run before the first shot.
    principal.setGeometry(0, 0, 1366, 768);
    principal.show();
    QApplication::setActiveWindow(&principal);
    principal.activateFirstTime();
    QTest::qWait(50);

    const auto shoot = [&](const QString& name) {
        test::saveScreen(principal, dir, name);
    };

    QTemporaryDir files;
    // The workbook path is queued as the answer to the next file dialog, which is why it comes
    // before btnBuscar is clicked; the sheet holds a header row and four products.
    inst.fileDialogs.answers << test::writeWorkbook(
        files, "xls",
        {{"Catalogo",
          {{"Descripcion", "Precio Publico", "Precio Mayoreo", "EAN", "Costo", "Proveedor",
            "Departamento", "IVA", "Existencia"},
           {"Aceite 1 L", 42.5, 39.9, "7501000111206", 33.1, "Distribuidora del Bajío", "Abarrotes",
            "No", 24},
           {"Jabón de tocador", 18, 16.5, "7501000222301", 12.4, "Higiene Total", "Limpieza", "Si",
            60},
           {"Refresco 600 ml", 17, 15.5, "7501000333408", 11.9, "Bebidas del Centro", "Bebidas",
            "Si", 120},
           {"Arroz 1 kg", 28, 26, "7501000444505", 21.3, "Distribuidora del Bajío", "Abarrotes",
            "No", 45}}}});
    principal.command(QStringLiteral("cmdImportarExcel"))->trigger();
    auto* import = principal.findChild<exchange::TFrmImportar*>();
    ASSERT_NE(import, nullptr);
    import->findChild<QPushButton*>(QStringLiteral("btnBuscar"))->click();
    // Each datum is paired with the header text of the column that feeds it.
    const QList<QPair<exchange::Datum, const char*>> map = {
        {exchange::Datum::Nombre, "Descripcion"},
        {exchange::Datum::Precio1, "Precio Publico"},
        {exchange::Datum::Precio2, "Precio Mayoreo"},
        {exchange::Datum::CodigoDeBarras, "EAN"},
        {exchange::Datum::Costo, "Costo"},
        {exchange::Datum::Proveedor, "Proveedor"},
        {exchange::Datum::Familia, "Departamento"},
        {exchange::Datum::Gravable, "IVA"},
        {exchange::Datum::Existencia, "Existencia"}};
    for (const auto& [datum, column] : map) {
        QComboBox* list = import->mappingList(datum);
        // findText gives -1 when a header is absent, and setting that index leaves the list with
        // no selection.
        list->setCurrentIndex(list->findText(QString::fromUtf8(column)));
    }
    import->parentWidget()->showMaximized();
    // The window is maximized so all mapping lists fit, and closed afterwards so the mail picture
    // shows only the mail screen.
    shoot(QStringLiteral("importar-hoja-mapeada"));
    import->parentWidget()->close();

    principal.command(QStringLiteral("cmdCorreoMasivo"))->trigger();
    auto* mail = principal.findChild<exchange::TFrmCorreoMasivo*>();
    ASSERT_NE(mail, nullptr);
    mail->findChild<QLineEdit*>(QStringLiteral("txtTitulo"))
        ->setText(QStringLiteral("Ofertas de fin de año"));
    mail->findChild<QPlainTextEdit*>(QStringLiteral("txtMensaje"))
        ->setPlainText(QStringLiteral("Estimado cliente:\n\nEste fin de semana todo el abarrote "
                                      "con 10% de descuento.\n\nAbarrotes Lupita"));
    mail->parentWidget()->resize(760, 620);
    // The send is started directly rather than by its button; it goes to the customers that have
    // an address and ends with the confirmation checked below.
    mail->EnviarCorreo();
    EXPECT_EQ(messages.shown.last(), QStringLiteral("Ya se han enviado todos los correos"));
    EXPECT_FALSE(server.received().isEmpty());
    shoot(QStringLiteral("correo-masivo-despues-del-envio"));
}

} // namespace
