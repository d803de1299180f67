#include "InstallerFixture.h"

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
    const QString folder = qEnvironmentVariable("NOPALIA_SHOTS_DIR");
    if (!folder.isEmpty()) {
        QDir().mkpath(folder);
        image.save(QDir(folder).filePath(name));
    }
}

void click(QWidget* area)
{
    QTest::mouseClick(area, Qt::LeftButton, {}, area->rect().center());
}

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
    EXPECT_EQ(window.windowTitle(), "Instalación NOPALIA Punto de Venta 3.0");
    EXPECT_EQ(window.size(), QSize(399, 299));
    EXPECT_EQ(window.minimumSize(), window.maximumSize());
    EXPECT_FALSE(window.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(window.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_EQ(window.installArea()->geometry(), QRect(224, 112, 129, 33));
    EXPECT_EQ(window.uninstallArea()->geometry(), QRect(8, 264, 94, 25));
    const QRect markers[] = {
        {72, 97, 48, 48}, {114, 143, 48, 48}, {180, 188, 48, 48}, {258, 199, 48, 48}};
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
    installer::Installation(m.places).install();
    for (const bool install : {true, false}) {
        SCOPED_TRACE(install ? "install" : "uninstall");
        const auto before = test::snapshot(m.root.path());
        ui::ScriptedMessages messages;
        messages.answers = {false};
        TFrmInstalador window(m.places, messages);
        window.show();
        click(install ? window.installArea() : window.uninstallArea());
        EXPECT_EQ(messages.asked, QStringList{install ? TFrmInstalador::InstallQuestion
                                                      : TFrmInstalador::UninstallQuestion});
        EXPECT_TRUE(messages.shown.isEmpty());
        EXPECT_TRUE(window.isVisible());
        EXPECT_TRUE(window.installArea()->isEnabled());
        EXPECT_EQ(test::snapshot(m.root.path()), before);
    }
}

TEST(Instalador, InstallShowsEachStageWhileCopyingAndEndsWithItsMessage)
{
    Machine m;
    ui::ScriptedMessages messages;
    TFrmInstalador window(m.places, messages);
    window.show();
    std::vector<std::vector<State>> seen;
    bool areaDisabled = true;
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
    const std::vector<std::vector<State>> expected = {
        {R, W, W, W}, {D, R, W, W}, {D, D, R, W}, {D, D, D, R}, {D, D, D, D}};
    EXPECT_EQ(seen, expected);
    EXPECT_TRUE(areaDisabled);
    EXPECT_EQ(messages.shown, QStringList{TFrmInstalador::Installed});
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(QFileInfo(m.database()).isFile());
}

TEST(Instalador, TheFinalMessageSaysWhereTheOldDatabaseWentAndWhatFailed)
{
    installer::Installation::Result r;
    EXPECT_EQ(TFrmInstalador::finalMessage(r), TFrmInstalador::Installed);
    r.backup = "/casa/NOPALIA_PuntoDeVenta_3/NOPALIA_PuntoDeVenta.db.20260101-101010.bak";
    EXPECT_TRUE(TFrmInstalador::finalMessage(r).startsWith(TFrmInstalador::Installed));
    EXPECT_TRUE(TFrmInstalador::finalMessage(r).contains(r.backup));
    r.failedCopies = 3;
    const QString failed = TFrmInstalador::finalMessage(r);
    EXPECT_FALSE(failed.contains("correctamente"));
    EXPECT_TRUE(failed.contains(" 3 ")) << failed.toStdString();
    EXPECT_TRUE(failed.contains(r.backup));
}

TEST(Instalador, UninstallSaysItIsDoneAndStaysOpen)
{
    Machine m;
    installer::Installation(m.places).install();
    ui::ScriptedMessages messages;
    TFrmInstalador window(m.places, messages);
    window.show();
    click(window.uninstallArea());
    EXPECT_EQ(messages.asked, QStringList{TFrmInstalador::UninstallQuestion});
    EXPECT_EQ(messages.shown, QStringList{TFrmInstalador::Uninstalled});
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(QFileInfo::exists(m.database()));
    EXPECT_TRUE(QFileInfo(m.inProgram("Imagenes")).isDir());
}

} // namespace
