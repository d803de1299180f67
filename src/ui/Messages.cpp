#include "ui/Messages.h"

#include "ui/ApplicationSetup.h"

#include <QApplication>
#include <QGridLayout>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSpacerItem>

namespace nopalia::ui {

const QString QtMessages::Title = QStringLiteral("NOPALIA Punto de Venta");

namespace {

// Shows the box and gives the keyboard back to the window that asked, on
// the box that had the focus there. Returns whether "Sí" was pressed.
bool run(QWidget* asker, QMessageBox::Icon icon, const QString& text, bool yesNo, bool noByDefault)
{
    QWidget* parent = windowInFront(asker);
    // The window that had the keyboard (a preview opened just before the
    // question keeps it), else the one that asked, and its focused box.
    QPointer<QWidget> asking = QApplication::activeWindow();
    if (!asking || !asking->isVisible())
        asking = parent ? parent->window() : nullptr;
    QPointer<QWidget> focused = asking ? asking->focusWidget() : nullptr;

    QMessageBox box(icon, QtMessages::Title, text, QMessageBox::NoButton, parent);
    QPushButton* yes = nullptr;
    if (yesNo) {
        yes = box.addButton(QStringLiteral("&Sí"), QMessageBox::YesRole);
        QPushButton* no = box.addButton(QStringLiteral("&No"), QMessageBox::NoRole);
        box.setDefaultButton(noByDefault ? no : yes);
        box.setEscapeButton(no);
    } else {
        QPushButton* ok = box.addButton(QStringLiteral("Aceptar"), QMessageBox::AcceptRole);
        box.setDefaultButton(ok);
        box.setEscapeButton(ok);
    }
    // Wide enough for the whole title in the frame.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(box.fontMetrics().horizontalAdvance(QtMessages::Title) + 160,
                                      0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                      grid->rowCount(), 0, 1, grid->columnCount());
    box.exec();
    const bool answeredYes = yes && box.clickedButton() == yes;
    if (asking && asking->isVisible()) {
        asking->activateWindow();
        if (focused)
            focused->setFocus(Qt::OtherFocusReason);
    }
    return answeredYes;
}

} // namespace

void QtMessages::info(QWidget* parent, const QString& text)
{
    run(parent, QMessageBox::Information, text, false, false);
}

void QtMessages::warning(QWidget* parent, const QString& text)
{
    run(parent, QMessageBox::Warning, text, false, false);
}

void QtMessages::error(QWidget* parent, const QString& text)
{
    run(parent, QMessageBox::Critical, text, false, false);
}

bool QtMessages::question(QWidget* parent, const QString& text)
{
    return run(parent, QMessageBox::Question, text, true, false);
}

bool QtMessages::destructiveQuestion(QWidget* parent, const QString& text)
{
    return run(parent, QMessageBox::Question, text, true, true);
}

} // namespace nopalia::ui
