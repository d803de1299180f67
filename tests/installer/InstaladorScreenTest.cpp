/*
 * Drives the installer window TFrmInstalador with simulated clicks and keys, using a Machine's
 * install places and a ScriptedMessages that records the questions asked and the messages shown
 * and answers from a preset list. The tests check the fixed layout, that a No answer leaves the
 * file tree unchanged, the marker states seen through stageShown during an install, the
 * clean-start question asked over an installed shop, the failure and refusal messages, and
 * keyboard reach. Images are written only when NOPALIA_SHOTS_DIR is set, for a person to look at.
 */
#include "InstallerFixture.h"

#include "data/SqliteConnection.h"
#include "installer/ui/Artwork.h"
#include "installer/ui/Instalador.h"
#include "ui/Messages.h"

#include <QApplication>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

using namespace nopalia;
using installer::TFrmInstalador;
using State = installer::TFrmInstalador::MarkerState;
using test::Machine;

namespace {

// Screenshots for a person to look at, when asked for.
void keep(const QImage& image, const QString& name)
{
    // With the variable unset or empty nothing is saved, so ordinary runs write no files.
    const QString folder = qEnvironmentVariable("NOPALIA_SHOTS_DIR");
    if (!folder.isEmpty()) {
        QDir().mkpath(folder);
        image.save(QDir(folder).filePath(name));
    }
}

void click(QWidget* area)
{
    // Clicks the centre of the area's own rectangle, in the area's coordinates.
    QTest::mouseClick(area, Qt::LeftButton, {}, area->rect().center());
}

// Collects the states of markers 1 to Installation::Stages in stage order, so they can be compared
// with rows of expected states.
std::vector<State> markers(const TFrmInstalador& window)
{
    std::vector<State> states;
    for (int stage = 1; stage <= installer::Installation::Stages; ++stage)
        states.push_back(window.markerState(stage));
    return states;
}

TEST(Instalador, IsTheFixedCentredWindowWithItsAreasAndMarkers)
{
    Machine m;
    ui::ScriptedMessages messages;
    TFrmInstalador window(m.places, messages);
    window.show();
    EXPECT_EQ(window.windowTitle(), "Instalación NOPALIA Punto de Venta " NOPALIA_VERSION);
    // Minimum equal to maximum is what keeps the 399 by 299 window from being resized.
    EXPECT_EQ(window.size(), QSize(399, 299));
    EXPECT_EQ(window.minimumSize(), window.maximumSize());
    EXPECT_FALSE(window.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(window.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_EQ(window.installArea()->geometry(), QRect(224, 112, 129, 33));
    EXPECT_EQ(window.uninstallArea()->geometry(), QRect(8, 264, 94, 25));
    const QRect markers[] = {
        {72, 97, 48, 48}, {114, 143, 48, 48}, {180, 188, 48, 48}, {258, 199, 48, 48}};
    // Markers are numbered from 1, so stage n is checked against markers[n - 1].
    for (int stage = 1; stage <= 4; ++stage) {
        EXPECT_EQ(window.marker(stage)->geometry(), markers[stage - 1]);
        EXPECT_EQ(window.markerState(stage), State::Waiting);
    }
    keep(window.grab().toImage(), "1-antes.png");
    for (const QString& name : installer::MediumLayout::pictures())
        keep(installer::Artwork::picture(name), "imagen-" + name + ".png");
    keep(installer::Artwork::icon(), "icono.png");
}

TEST(Instalador, NoToEitherQuestionChangesNoFile)
{
    Machine m;
    ASSERT_TRUE(installer::Installation(m.places).install().ok());
    // An install is done first so the uninstall question has something to act on; a fresh
    // ScriptedMessages and window per pass keep each pass's records apart.
    for (const bool install : {true, false}) {
        SCOPED_TRACE(install ? "install" : "uninstall");
        const auto before = test::snapshot(m.root.path());
        ui::ScriptedMessages messages;
        // One No answers the first question, so nothing after it is asked.
        messages.answers = {false};
        TFrmInstalador window(m.places, messages);
        window.show();
        click(install ? window.installArea() : window.uninstallArea());
        EXPECT_EQ(messages.asked, QStringList{install ? TFrmInstalador::InstallQuestion
                                                      : TFrmInstalador::UninstallQuestion});
        EXPECT_TRUE(messages.shown.isEmpty());
        EXPECT_TRUE(window.isVisible());
        EXPECT_TRUE(window.installArea()->isEnabled());
        // An empty difference between the snapshots taken before and after means no file under the
        // root changed.
        EXPECT_EQ(test::changes(before, test::snapshot(m.root.path())), "");
    }
}

TEST(Instalador, InstallShowsEachStageWhileCopyingAndEndsWithItsMessage)
{
    Machine m;
    ui::ScriptedMessages messages;
    TFrmInstalador window(m.places, messages);
    window.show();
    std::vector<std::vector<State>> seen;
    // Starts true and is ANDed at each signal, so it ends true only if the install area was
    // disabled at every stage shown.
    bool areaDisabled = true;
    // The handler runs inside click(), so seen is already filled when the expectations below run.
    QObject::connect(&window, &TFrmInstalador::stageShown, [&](int stage) {
        seen.push_back(markers(window));
        areaDisabled = areaDisabled && !window.installArea()->isEnabled();
        if (stage == 3)
            keep(window.grab().toImage(), "2-durante.png");
        if (stage == 5)
            keep(window.grab().toImage(), "3-despues.png");
    });
    click(window.installArea());

    const State W = State::Waiting, R = State::Running, D = State::Done;
    // Five rows: stage n shows marker n Running and those before it Done, and the fifth signal
    // shows all four Done.
    const std::vector<std::vector<State>> expected = {
        {R, W, W, W}, {D, R, W, W}, {D, D, R, W}, {D, D, D, R}, {D, D, D, D}};
    EXPECT_EQ(seen, expected);
    EXPECT_TRUE(areaDisabled);
    EXPECT_EQ(messages.shown, QStringList{TFrmInstalador::Installed});
    // A successful install hides the window.
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(QFileInfo(m.database()).isFile());
}

TEST(Instalador, OverAShopTheSecondQuestionDecidesAndKeepingIsWhatEnterDoes)
{
    const struct
    {
        const char* name;
        bool cleanStart;
    } cases[] = {{"keep", false}, {"clean start", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Machine m;
        ASSERT_TRUE(installer::Installation(m.places).install().ok());
        {
            data::SqliteConnection db(m.database());
            // One sale row lets the final count tell keeping (1) from a clean start (0).
            db.insertRow("Tbl_App_Saldos", {{"Total", 4700}, {"Tipo", "Contado"}});
        }
        ui::ScriptedMessages messages;
        // Yes to installing, then the case's answer to the clean-start question.
        messages.answers = {true, c.cleanStart};
        TFrmInstalador window(m.places, messages);
        window.show();
        click(window.installArea());
        EXPECT_EQ(messages.asked, (QStringList{TFrmInstalador::InstallQuestion,
                                               TFrmInstalador::CleanStartQuestion}));
        // Asked so that Enter keeps the data.
        EXPECT_EQ(messages.askedDestructive, QStringList{TFrmInstalador::CleanStartQuestion});
        ASSERT_EQ(messages.shown.size(), 1);
        EXPECT_TRUE(messages.shown[0].startsWith(TFrmInstalador::Installed));
        // The final message says the data were kept only when they were, and names --restaurar
        // only after a clean start.
        EXPECT_EQ(messages.shown[0].contains("Se conservaron los datos"), !c.cleanStart);
        EXPECT_EQ(messages.shown[0].contains("--restaurar"), c.cleanStart);
        data::SqliteConnection db(m.database());
        EXPECT_EQ(db.scalar("select count(*) from Tbl_App_Saldos").toInt(), c.cleanStart ? 0 : 1);
    }
}

TEST(Instalador, AFailureIsShownAsSuchAndTheWindowStaysToTryAgain)
{
    test::MediumCopy medium;
    // A copy of the medium without trashdll.dll makes the install fail, and the message must name
    // that file.
    QFile::remove(medium.path("trashdll.dll"));
    Machine m(medium.root());
    ui::ScriptedMessages messages;
    TFrmInstalador window(m.places, messages);
    window.show();
    click(window.installArea());
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_FALSE(messages.shown[0].contains("correctamente"));
    EXPECT_TRUE(messages.shown[0].contains("trashdll.dll")) << messages.shown[0].toStdString();
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.installArea()->isEnabled());
    EXPECT_TRUE(window.uninstallArea()->isEnabled());
    // After the failure every marker is back to Waiting, and neither the program folder nor the
    // desktop folder is left behind.
    for (int stage = 1; stage <= installer::Installation::Stages; ++stage)
        EXPECT_EQ(window.markerState(stage), State::Waiting);
    EXPECT_FALSE(QFileInfo::exists(m.places.programFolder));
    EXPECT_FALSE(QFileInfo::exists(m.places.shortcuts.desktop));
}

TEST(Instalador, TheKeyboardReachesBothAreas)
{
    Machine m;
    ASSERT_TRUE(installer::Installation(m.places).install().ok());
    ui::ScriptedMessages messages;
    // Every question gets No, so the keys reach the questions without changing files.
    messages.answers = {false, false, false};
    TFrmInstalador window(m.places, messages);
    window.show();
    // The window must be active for key clicks sent to the focus widget to reach it.
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // The window opens with the install area focused; Enter presses it.
    EXPECT_EQ(QApplication::focusWidget(), window.installArea());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(messages.asked, QStringList{TFrmInstalador::InstallQuestion});
    // Tab goes to the uninstall area; Space presses it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), window.uninstallArea());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_EQ(messages.asked,
              (QStringList{TFrmInstalador::InstallQuestion, TFrmInstalador::UninstallQuestion}));
    // A second Tab wraps back to the install area.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), window.installArea());
    // Each says what it does to a screen reader.
    EXPECT_EQ(window.installArea()->accessibleName(), "Instalar");
    EXPECT_EQ(window.uninstallArea()->accessibleName(), "Desinstalar");
    // The focus shows as a frame over the picture; nothing else is drawn.
    const QImage focused = window.grab().toImage();
    // The first grab has the install area focused and this one doesn't; the crops over the install
    // area must differ, which is how the focus frame is detected.
    window.uninstallArea()->setFocus();
    const QImage other = window.grab().toImage();
    EXPECT_NE(focused.copy(window.installArea()->geometry()),
              other.copy(window.installArea()->geometry()));
    keep(focused, "4-foco.png");
}

TEST(Instalador, UninstallIsRefusedWhileTheProgramIsOpen)
{
    Machine m;
    ASSERT_TRUE(installer::Installation(m.places).install().ok());
    // The running program must hold its lock before the window is tried.
    test::RunningProgram program(m);
    ASSERT_TRUE(program.holdsLock());
    ui::ScriptedMessages messages;
    TFrmInstalador window(m.places, messages);
    window.show();
    click(window.uninstallArea());
    // Only the ProgramOpen message is shown, and the database stays in place.
    EXPECT_EQ(messages.shown, QStringList{installer::Installation::ProgramOpen});
    EXPECT_TRUE(QFileInfo::exists(m.database()));
}

TEST(Instalador, UninstallSaysItIsDoneAndStaysOpen)
{
    Machine m;
    // The install result isn't checked; the test relies on it to lay the database that uninstall
    // then removes.
    installer::Installation(m.places).install();
    ui::ScriptedMessages messages;
    TFrmInstalador window(m.places, messages);
    window.show();
    click(window.uninstallArea());
    EXPECT_EQ(messages.asked, QStringList{TFrmInstalador::UninstallQuestion});
    EXPECT_EQ(messages.shown, QStringList{TFrmInstalador::Uninstalled});
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(QFileInfo::exists(m.database()));
    // The empty Imagenes folder survives uninstall while the database goes.
    EXPECT_TRUE(QFileInfo(m.inProgram("Imagenes")).isDir());
}

} // namespace
