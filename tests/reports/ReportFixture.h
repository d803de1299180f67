/*
 * Shared setup for the report tests: each test gets a workstation rooted in a fresh temporary
 * folder with its own Reportes/, connected through the test database as user 1, plus scripted
 * messages and a recording output that capture what screens and printers would show or print.
 * Tests seed rows with setCompany, insertCustomer and insertSale, choose print settings with
 * setPrinting, then drive screens or printers and inspect output and messages. runTool lets tests
 * read rendered results back with external programs.
 */
#pragma once

#include "TestDatabase.h"

#include "core/Money.h"
#include "data/Workstation.h"
#include "reports/RecordingOutput.h"
#include "reports/Template.h"
#include "reports/TemplateFile.h"
#include "ui/Messages.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace nopalia::test {

// The path is built by pasting QT_TESTCASE_SOURCEDIR in as a string literal, so the build must
// define it.
inline QString shippedTemplatesDir()
{
    // Not __FILE__: ccache's base directory makes it relative to the build.
    return QStringLiteral(QT_TESTCASE_SOURCEDIR "/../templates");
}

// The text must parse, because the result of Money::fromText is dereferenced without a check;
// money("5000") gives a QVariant holding that core::Money.
inline QVariant money(const char* text)
{
    return QVariant::fromValue(*core::Money::fromText(QString::fromLatin1(text)));
}

// Runs a command-line tool; its standard output, or nothing when missing.
inline std::optional<QString> runTool(const QString& program, const QStringList& arguments)
{
    // A program not found on the PATH gives nullopt, so callers can name the missing tool.
    if (QStandardPaths::findExecutable(program).isEmpty())
        return std::nullopt;
    QProcess p;
    p.start(program, arguments);
    // A run longer than 60 seconds also gives nullopt, and the exit code is never checked.
    if (!p.waitForFinished(60000))
        return std::nullopt;
    return QString::fromUtf8(p.readAllStandardOutput());
}

// A workstation with a program folder of its own (and its Reportes/), the
// test database as `cnn`, scripted messages and a recording output.
class ReportFixture : public ::testing::Test
{
protected:
    // folder and t are declared before ws, so both already exist when ws takes folder's path and
    // when this body opens the connection.
    ReportFixture() : ws(folder.path() + u'/')
    {
        ws.setCnn(t.openAnother());
        // The tests revoke rights by deleting this user's rows, user 1, from tbl_app_permisos.
        ws.setIdUsuario(1);
        QDir(folder.path()).mkdir(QStringLiteral("Reportes"));
    }

    QString reportsDir() const { return folder.path() + QStringLiteral("/Reportes/"); }

    // The results of QFile::copy are ignored, and a file already present in Reportes/ is left
    // untouched.
    void installShippedTemplates() const
    {
        const QDir source(shippedTemplatesDir());
        for (const QString& f : source.entryList({QStringLiteral("*.fr3")}, QDir::Files))
            QFile::copy(source.filePath(f), reportsDir() + f);
    }

    void writeTemplate(const QString& fileName, const reports::Template& report) const
    {
        // An empty string means the write worked; ASSERT_TRUE here only returns from this helper,
        // so the calling test keeps running.
        ASSERT_TRUE(reports::TemplateFile::write(report, reportsDir() + fileName).isEmpty());
    }

    // Rows are only updated by Id, so an Id that is missing from Tbl_App_Configuracion is silently
    // skipped.
    void setCompany()
    {
        const QList<QPair<int, QString>> values = {
            {2, QStringLiteral("Abarrotes Lupita")},
            {3, QStringLiteral("Av. Juárez 120, Centro")},
            {4, QStringLiteral("Morelia, Michoacán")},
            {5, QStringLiteral("Tel. 443 312 0000")},
            {6, QStringLiteral("ventas@lupita.mx")},
            {15, QStringLiteral("Lupita Comercial S.A. de C.V.")},
            {16, QStringLiteral("LCO010101AB1")},
            {17, QStringLiteral("¡Gracias por su compra!")},
            {36, QStringLiteral("Vuelva pronto")},
            {37, QStringLiteral("No se aceptan devoluciones")},
        };
        for (const auto& [id, value] : values)
            t.db().exec(QStringLiteral("update Tbl_App_Configuracion set Valor = ? where Id = ?"),
                        {value, id});
    }

    qint64 insertCustomer()
    {
        return t.db().insertRow(QStringLiteral("Tbl_App_Clientes"),
                                {{"Nombre", QStringLiteral("María Pérez")},
                                 {"Direccion", QStringLiteral("Calle Olmo")},
                                 {"Numeroext", QStringLiteral("45")},
                                 {"Colonia", QStringLiteral("Col. Las Flores")},
                                 {"Credito", true},
                                 {"LimiteCredito", money("5000")}});
    }

    struct Line
    {
        QString name;
        double quantity;
        const char* priceWithoutIva;
        bool iva;
    };

    // A sale written as posting writes it (IVA 16 %), with its payment.
    qint64 insertSale(const QList<Line>& lines, qint64 customer, const char* cash,
                      bool credit = false)
    {
        // The totals come first because the Saldos row needs them before any Kardex row can point
        // at it; 3 at 12.93 with IVA and 1.5 at 28 without IVA give the 87.00 total that the sale
        // note test reads back.
        core::Money total;
        for (const Line& l : lines) {
            const core::Money base = *core::Money::fromText(QString::fromLatin1(l.priceWithoutIva));
            const core::Money price = l.iva ? base + base.times(0.16) : base;
            total += price.times(l.quantity);
        }
        const core::Money paid = *core::Money::fromText(QString::fromLatin1(cash));
        const QDateTime when(QDate(2024, 3, 15), QTime(12, 30));
        // EfectivoPagado is the cash given on a credit sale and the full total otherwise, and
        // Cambio is the absolute gap: 100 paid on 87.00 gives 13.00, and 300 paid on a 1000 credit
        // sale gives 700.
        const qint64 sale =
            t.db().insertRow(QStringLiteral("Tbl_App_Saldos"),
                             {{"Total", QVariant::fromValue(total)},
                              {"Fecha", when},
                              {"Tipo", QStringLiteral("Venta")},
                              {"Descuento", 0},
                              {"Efectivo", QVariant::fromValue(paid)},
                              {"EfectivoPagado", QVariant::fromValue(credit ? paid : total)},
                              {"Cambio", QVariant::fromValue((paid - total).abs())},
                              {"Tarjeta", money("0")},
                              {"Cheque", money("0")},
                              {"Factura", QStringLiteral("0")},
                              {"Credito", credit},
                              {"Cliente", customer},
                              {"Usuario", ws.IdUsuario()},
                              {"Corte", false}});
        // Every line creates a new product, coded PRV- plus the first three letters of its name,
        // so a repeated name gives a second product.
        for (const Line& l : lines) {
            const core::Money base = *core::Money::fromText(QString::fromLatin1(l.priceWithoutIva));
            const core::Money iva = l.iva ? base.times(0.16) : core::Money();
            const core::Money price = base + iva;
            const qint64 product =
                t.db().insertRow(QStringLiteral("Tbl_App_Productos"),
                                 {{"Nombre", l.name},
                                  {"Precio1", QVariant::fromValue(price)},
                                  {"CodigoProveedor", QStringLiteral("PRV-") + l.name.left(3)}});
            // TotalIVA and Subtotal are per line, while Total repeats the whole sale total on each
            // row; Saldo ties the row to the sale.
            t.db().insertRow(QStringLiteral("Tbl_App_Kardex"),
                             {{"Codigo", product},
                              {"Nombre", l.name},
                              {"Cantidad", l.quantity},
                              {"PrecioSIVA", QVariant::fromValue(base)},
                              {"Iva", l.iva ? 16.0 : 0.0},
                              {"TotalIVA", QVariant::fromValue(iva.times(l.quantity))},
                              {"Precio", QVariant::fromValue(price)},
                              {"Subtotal", QVariant::fromValue(price.times(l.quantity))},
                              {"Total", QVariant::fromValue(total)},
                              {"Fecha", when},
                              {"Tipo", QStringLiteral("Venta")},
                              {"Saldo", sale},
                              {"Costo", money("1")},
                              {"Usuario", ws.IdUsuario()},
                              {"Corte", false}});
        }
        return sale;
    }

    // The four values are stored as text through setInMemory, under the ids that printSettingIds
    // gives for the document kind, which is Venta unless another is passed.
    void setPrinting(int format, const QString& printer, int mode, int copies,
                     data::PrintedDocument document = data::PrintedDocument::Venta)
    {
        const data::PrintSettingIds ids = data::SettingsStore::printSettingIds(document);
        ws.settings().setInMemory(ids.format, QString::number(format));
        ws.settings().setInMemory(ids.printer, printer);
        ws.settings().setInMemory(ids.mode, QString::number(mode));
        ws.settings().setInMemory(ids.copies, QString::number(copies));
    }

    QTemporaryDir folder;
    TestDatabase t;
    data::Workstation ws;
    ui::ScriptedMessages messages;
    reports::RecordingOutput output;
};

} // namespace nopalia::test
