/*
 * Checks on a live X11 window manager that print previews open above the windows that launched
 * them and take the keyboard. stackingOrder reads the root window's stacking list with the xprop
 * tool, and stackedInOrder polls it until the given windows stand in order. whenModal schedules a
 * callback that runs inside a modal window's own event loop. The Stacking fixture shows a
 * signed-in main window over a test installation. The tests raise a preview while a question or
 * dialog is modal and check the stacking and which window is the active modal.
 */
#include "../app/AppFixture.h"
#include "../app/PrintedDocuments.h"

#include "app/InitDatabase.h"
#include "app/ui/BackgroundArea.h"
#include "app/ui/Principal.h"
#include "core/Money.h"
#include "customers/ui/Credito.h"
#include "customers/ui/HistorialPagos.h"
#include "pos/ui/CorteDeCaja.h"
#include "ui/NumberEdit.h"

#include <QApplication>
#include <QCheckBox>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using namespace nopalia;

namespace {

// The top-level windows as the window manager stacks them, bottom first
// (_NET_CLIENT_LIST_STACKING of the root window).
QList<WId> stackingOrder()
{
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {"-root", "_NET_CLIENT_LIST_STACKING"});
    // If xprop is absent or fails, the output is empty and the list comes back empty, so the order
    // checks fail rather than hang.
    xprop.waitForFinished(5000);
    const QString out = QString::fromLatin1(xprop.readAllStandardOutput());
    QList<WId> ids;
    static const QRegularExpression hex(QStringLiteral("0x[0-9a-fA-F]+"));
    // Only the text after the first '#' is scanned, so hexadecimal text in the property's heading
    // is not taken for a window; each id is parsed in base 16.
    for (const auto& m : hex.globalMatch(out.section(u'#', 1)))
        ids << WId(m.captured().toULongLong(nullptr, 16));
    return ids;
}

// Where each window stands, bottom first, for a readable failure.
QString describe(const QList<WId>& order, const QList<QPair<QString, QWidget*>>& windows)
{
    QStringList names;
    for (WId id : order) {
        // A window not among those named shows as its hexadecimal id.
        QString name = QStringLiteral("0x%1").arg(id, 0, 16);
        for (const auto& [caption, w] : windows)
            if (w && w->winId() == id)
                name = caption;
        names << name;
    }
    return names.join(QStringLiteral(" < "));
}

// True once the window manager stacks `windows` in this order, bottom
// first, each above the one before (others may lie between); waits up to
// five seconds for it to get there.
bool stackedInOrder(const QList<QPair<QString, QWidget*>>& windows, QString* seen)
{
    QList<WId> order;
    // 100 polls 50 ms apart give about five seconds.
    for (int tries = 0; tries < 100; ++tries) {
        order = stackingOrder();
        int last = -1;
        bool ok = true;
        for (const auto& [caption, w] : windows) {
            // A missing or null window gives -1, which can never exceed last, so the check fails;
            // since last starts at -1, the first window must be found.
            const int at = w ? int(order.indexOf(w->winId())) : -1;
            ok = ok && at > last;
            last = at;
        }
        if (ok)
            return true;
        QTest::qWait(50);
    }
    *seen = describe(order, windows);
    return false;
}

QList<QWidget*> previews()
{
    QList<QWidget*> found;
    // Previews are found by class name among visible top-level widgets.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->inherits("nopalia::reports::TFrmPreview"))
            found << w;
    return found;
}

// Runs `drive` once a modal window of type T is up (within five seconds).
template <class T> void whenModal(std::function<void(T&)> drive)
{
    // The caller then blocks in a modal window's exec, so a timer drives the callback from inside
    // that loop. The timer has no parent and deletes itself after stopping.
    auto* timer = new QTimer;
    // The lambda is not mutable, so its tick count is held in a shared int that each copy captures
    // by value.
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, tries, drive] {
        if (auto* modal = qobject_cast<T*>(QApplication::activeModalWidget());
            modal && modal->isVisible()) {
            timer->stop();
            timer->deleteLater();
            drive(*modal);
        } else if (++*tries > 100) {
            timer->stop();
            timer->deleteLater();
            ADD_FAILURE() << "the expected window did not show";
            if (auto* other = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                other->reject();
        }
    });
    timer->start(50);
}

// The program's main window, signed in, on a real window manager.
class Stacking : public ::testing::Test
{
protected:
    Stacking()
    {
        inst.pointIniAtTestDatabase();
        // A whole workstation, so starting shows no message box.
        inst.createConfigurationDatabase();
        shown = std::make_unique<test::ShownPrincipal>(inst);
        // Lays the report templates into the workstation's system folder before any report is
        // previewed.
        app::layTemplates(principal().workstation().CarpetaSistema());
        test::setCompany(inst.db.db());
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&principal()));
    }
    ~Stacking() override
    {
        // Deletes previews left open and flushes deferred deletions so none carry over into the
        // next test.
        qDeleteAll(previews());
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    app::TFrmPrincipal& principal() { return shown->principal; }
    // Triggers the named command of the main window and returns its first child of type W, or null
    // if the command opened none.
    template <class W> W* open(const QString& command)
    {
        principal().command(command)->trigger();
        return principal().findChild<W*>();
    }

    test::Installation inst;
    std::unique_ptr<test::ShownPrincipal> shown;
};

class CutPreview : public Stacking, public ::testing::WithParamInterface<int>
{};

TEST_P(CutPreview, StaysOverTheMainWindowWhileTheShiftQuestionIsAsked)
{
    data::SettingsStore& s = principal().workstation().settings();
    // Settings are changed in memory only; the parameter selects the cut format, 0 or 1.
    s.setInMemory(data::Setting::FormatoCorte, QString::number(GetParam()));
    s.setInMemory(data::Setting::ModoCorte, "2"); // preview
    s.setInMemory(data::Setting::CopiasCorte, "1");
    auto* cut = open<pos::TFrmCorteDeCaja>(QStringLiteral("cmdCorteDeCaja"));
    ASSERT_TRUE(cut);
    // The per-shift option is what brings up the closing question; zero amounts let processing
    // reach it.
    cut->perShiftOption()->setChecked(true);
    for (auto box : {pos::TFrmCorteDeCaja::Inicial, pos::TFrmCorteDeCaja::Efectivo,
                     pos::TFrmCorteDeCaja::Tarjetas, pos::TFrmCorteDeCaja::Cheques})
        cut->amountBox(box)->setText(QStringLiteral("0"));

    bool asked = false;
    // Registered before the click, because the question runs its own event loop and the click only
    // returns once it is answered.
    whenModal<QMessageBox>([&](QMessageBox& question) {
        asked = true;
        EXPECT_EQ(question.text(), QStringLiteral("Deseas cerrar este corte?"));
        const QList<QWidget*> shownPreviews = previews();
        EXPECT_EQ(shownPreviews.size(), 1);
        QString seen;
        EXPECT_TRUE(stackedInOrder({{QStringLiteral("principal"), &principal()},
                                    {QStringLiteral("vista previa"), shownPreviews.value(0)},
                                    {QStringLiteral("pregunta"), &question}},
                                   &seen))
            << seen.toStdString();
        question.reject();
    });
    QTest::mouseClick(cut->processButton(), Qt::LeftButton);
    EXPECT_TRUE(asked);

    // Answered, the preview is still over the main window, with the keyboard.
    ASSERT_EQ(previews().size(), 1);
    QString seen;
    EXPECT_TRUE(stackedInOrder({{QStringLiteral("principal"), &principal()},
                                {QStringLiteral("vista previa"), previews().first()}},
                               &seen))
        << seen.toStdString();
    EXPECT_TRUE(QTest::qWaitForWindowActive(previews().first()));
}

INSTANTIATE_TEST_SUITE_P(LaserAndMini, CutPreview, ::testing::Values(0, 1));

TEST_F(Stacking, PaymentHistoryPreviewOpensOverItsDialogOnceAtATime)
{
    // A credit customer with a balance row, so the payment history has something to report.
    const int maria = int(inst.db.db().insertRow(
        "Tbl_App_Clientes", {{"Nombre", QStringLiteral("María Pérez")}, {"Credito", true}}));
    inst.db.db().insertRow("Tbl_App_SaldosCredito",
                           {{"Fecha", QDateTime::currentDateTime()},
                            {"Cantidad", QVariant::fromValue(core::Money::fromPesos(150))},
                            {"Cliente", maria},
                            {"Usuario", 1},
                            {"Corte", false}});
    auto* credit = open<customers::TFrmCredito>(QStringLiteral("cmdControlCredito"));
    ASSERT_TRUE(credit);
    ASSERT_TRUE(credit->loadCustomer(maria));

    bool driven = false;
    // Runs inside the history dialog's modal loop; an ASSERT failing here only leaves the lambda,
    // so driven still shows it was reached.
    whenModal<customers::TFrmHistorialPagos>([&](customers::TFrmHistorialPagos& dialog) {
        driven = true;
        QPushButton* generar = nullptr;
        for (QPushButton* b : dialog.findChildren<QPushButton*>())
            if (b->text() == QStringLiteral("Generar Reporte"))
                generar = b;
        ASSERT_TRUE(generar);
        QTest::mouseClick(generar, Qt::LeftButton);
        // On failure, the message boxes the installation recorded are printed to explain why no
        // preview appeared.
        ASSERT_EQ(previews().size(), 1) << inst.messages.shown.join(" | ").toStdString();
        QWidget* preview = previews().first();
        QString seen;
        EXPECT_TRUE(stackedInOrder({{QStringLiteral("principal"), &principal()},
                                    {QStringLiteral("Historial de Pagos"), &dialog},
                                    {QStringLiteral("vista previa"), preview}},
                                   &seen))
            << seen.toStdString();
        // The dialog waits under its preview, which holds the keyboard: no
        // second click until it is closed.
        EXPECT_EQ(QApplication::activeModalWidget(), preview);
        // Closed, it gives the dialog back.
        preview->close();
        // Gives the event loop time to process the close before checking that no preview is left.
        QTest::qWait(50);
        EXPECT_TRUE(previews().isEmpty());
        dialog.reject();
    });
    // Opens the payment history dialog modally; it returns only after the callback rejects it.
    credit->historialClick();
    EXPECT_TRUE(driven);
}

} // namespace
