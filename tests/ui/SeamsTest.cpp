/*
 * Checks the interface behaviour that main's setup installs: Spanish message boxes, Qt's texts
 * made Mexican, the es_MX locale, the yellow focus and shared mnemonics. Message boxes block until
 * answered, so whenBoxShows arms a zero-delay timer before the call. The timer fires inside the
 * box's own event loop, lets the test look at the box, then presses a key that closes it. Asking
 * supplies a shown, active parent window with the keyboard focus in its second box.
 */
#include "ui/FocusHighlight.h"
#include "ui/Messages.h"
#include "ui/MexicanQtTexts.h"
#include "ui/SharedMnemonics.h"

#include <QApplication>
#include <QDateTimeEdit>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>

#include <gtest/gtest.h>

using namespace nopalia;

namespace {

// When activation times out it only warns, so the test goes on and its own checks decide.
void showActive(QWidget& w)
{
    w.show();
    QApplication::setActiveWindow(&w);
    if (!QTest::qWaitForWindowActive(&w))
        qWarning("window did not become active");
}

// Runs `look` on the message box once it is up, then presses `key` in it.
void whenBoxShows(const std::function<void(QMessageBox&)>& look, Qt::Key key)
{
    // The timer must be armed before the blocking call, because nothing after that call runs until
    // the box closes.
    QTimer::singleShot(0, [look, key] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // If no modal box is active when the timer fires, it returns without looking or pressing.
        if (!box)
            return;
        look(*box);
        QTest::keyClick(box, key);
    });
}

QStringList captions(const QMessageBox& box)
{
    QStringList texts;
    for (QAbstractButton* b : box.buttons())
        texts << b->text();
    // Sorting makes the check independent of the order the platform style puts buttons in, so
    // "&No" comes before "&Sí".
    texts.sort();
    return texts;
}

// A small window with two boxes, the second focused.
struct Asking
{
    QWidget window;
    // Both boxes are children of window, which deletes them. They are declared after it, so window
    // exists when they are built.
    QLineEdit* first = new QLineEdit(&window);
    QLineEdit* second = new QLineEdit(&window);
    Asking()
    {
        auto* l = new QVBoxLayout(&window);
        l->addWidget(first);
        l->addWidget(second);
        showActive(window);
        // Focus goes to the second box so a later test can check that it is the second box, not
        // the first, that gets the focus back.
        second->setFocus();
    }
};

TEST(MessagesTest, BoxesSpeakSpanishAndEnterAnswersNoToADestructiveQuestion)
{
    Asking asking;
    ui::QtMessages messages;
    const struct
    {
        bool destructive;
        bool answer; // what Enter answers
    } cases[] = {{false, true}, {true, false}};
    for (const auto& c : cases) {
        QStringList seen;
        whenBoxShows([&seen](QMessageBox& box) { seen = captions(box); }, Qt::Key_Return);
        const bool answer = c.destructive
                                ? messages.destructiveQuestion(&asking.window, "¿Eliminar?")
                                : messages.question(&asking.window, "¿Guardar?");
        EXPECT_EQ(answer, c.answer) << c.destructive;
        EXPECT_EQ(seen, QStringList({"&No", "&Sí"}));
        // Esc is always "No".
        whenBoxShows([](QMessageBox&) {}, Qt::Key_Escape);
        EXPECT_FALSE(c.destructive ? messages.destructiveQuestion(&asking.window, "¿Eliminar?")
                                   : messages.question(&asking.window, "¿Guardar?"));
    }
    QStringList seen;
    QString title;
    whenBoxShows(
        [&](QMessageBox& box) {
            seen = captions(box);
            title = box.windowTitle();
        },
        Qt::Key_Return);
    messages.warning(&asking.window, "Algo");
    EXPECT_EQ(seen, QStringList({"Aceptar"}));
    // Plain messages carry only an Aceptar button and the program's own title.
    EXPECT_EQ(title, ui::QtMessages::Title);
}

TEST(MessagesTest, TheAskingWindowGetsTheKeyboardBack)
{
    Asking asking;
    ui::QtMessages messages;
    whenBoxShows([](QMessageBox&) {}, Qt::Key_Return);
    // The box is parented to a child box rather than the window, and the window must still become
    // active again with that box focused.
    messages.info(asking.second, "Listo");
    QApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), &asking.window);
    EXPECT_EQ(QApplication::focusWidget(), asking.second);
}

TEST(QtTranslationsTest, QtOwnTextsAreSpanish)
{
    // The file dialog's overwrite question and buttons come from Qt.
    EXPECT_NE(QCoreApplication::translate("QFileDialog", "&Save"), "&Save");
    EXPECT_NE(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Cancel");
}

TEST(QtTranslationsTest, QtDialogsSpeakMexicanSpanishWithOrWithoutQtsOwnTranslation)
{
    // What the program installed: Qt's Spanish made Mexican, or its own table.
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "File &name:"), "&Nombre del archivo:");
    EXPECT_EQ(QCoreApplication::translate("QLineEdit", "&Paste"), "&Pegar");
    const QString types = QCoreApplication::translate("QFileDialog", "Files of type:");
    // The search drops the first letter so it matches both "Fichero" and "fichero".
    EXPECT_FALSE(types.contains("ichero")) << types.toStdString();
    // Without Qt's translations package the texts of our windows stay Spanish.
    const ui::MexicanQtTexts alone(nullptr);
    EXPECT_EQ(alone.translate("QLineEdit", "Select All"), "Seleccionar todo");
    EXPECT_EQ(alone.translate("QPlatformTheme", "Cancel"), "Cancelar");
    EXPECT_TRUE(alone.translate("QLineEdit", "a text we never show").isEmpty());
    // Spain's word in Qt's own translation becomes Mexico's.
    EXPECT_EQ(ui::MexicanQtTexts::mexican("Ficheros de tipo: un fichero y otros ficheros"),
              "Archivos de tipo: un archivo y otros archivos");
    EXPECT_EQ(ui::MexicanQtTexts::mexican("Ficheros"), "Archivos");
}

TEST(QtTranslationsTest, DatesAndCalendarsAreMexican)
{
    const QLocale locale;
    EXPECT_EQ(locale.name(), "es_MX");
    EXPECT_EQ(locale.standaloneMonthName(12), "diciembre");
    EXPECT_EQ(locale.dayName(1, QLocale::ShortFormat).left(3), "lun");
    QDateTimeEdit box(QDateTime(QDate(2026, 12, 17), QTime(15, 47, 29)));
    // Checks only that the day comes before the month.
    EXPECT_TRUE(box.text().startsWith("17/12/")) << box.text().toStdString();
}

TEST(FocusHighlightTest, OnlyTheBoxWithTheFocusIsYellow)
{
    Asking asking;
    QApplication::processEvents();
    EXPECT_TRUE(ui::FocusHighlight::isHighlighted(asking.second));
    asking.first->setFocus();
    EXPECT_TRUE(ui::FocusHighlight::isHighlighted(asking.first));
    EXPECT_FALSE(ui::FocusHighlight::isHighlighted(asking.second));
    // A button taking the focus leaves no yellow behind.
    auto* button = new QPushButton("Seleccionar", &asking.window);
    asking.window.layout()->addWidget(button);
    button->show();
    button->setFocus();
    // Moving the focus to a button clears the yellow from the box it left, and does not move it to
    // the button.
    EXPECT_FALSE(ui::FocusHighlight::isHighlighted(asking.first));
}

TEST(SharedMnemonicsTest, AltLetterPressesTheFirstButtonInTheScreensOrder)
{
    QDialog window;
    auto* layout = new QVBoxLayout(&window);
    auto* credito = new QPushButton("C&rédito", &window);
    auto* retiro = new QPushButton("&Retiro", &window);
    auto* edit = new QLineEdit(&window);
    layout->addWidget(edit);
    layout->addWidget(credito);
    layout->addWidget(retiro);
    showActive(window);
    edit->setFocus();
    QSignalSpy first(credito, &QPushButton::clicked);
    QSignalSpy second(retiro, &QPushButton::clicked);
    // Both presses hit the first button: the shared letter does not cycle to the next one.
    for (int press = 0; press < 2; ++press) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_R, Qt::AltModifier);
        EXPECT_EQ(first.size(), press + 1);
        EXPECT_EQ(second.size(), 0);
    }
    // The buttons are listed in layout order, the same order that decides which one is pressed
    // first.
    EXPECT_EQ(ui::SharedMnemonics::buttonsFor(&window, QKeySequence(Qt::ALT | Qt::Key_R)),
              (QList<QAbstractButton*>{credito, retiro}));
    // With the first one disabled the other is no longer shared and opens.
    credito->setEnabled(false);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_R, Qt::AltModifier);
    EXPECT_TRUE(second.wait(1000)); // Qt presses a lone mnemonic's button with an animation
    EXPECT_EQ(second.size(), 1);
}

} // namespace
