#include "ui/Messages.h"

#include <QMessageBox>
#include <QPushButton>

namespace nopalia::ui {

namespace {
const QString Title = QStringLiteral("NOPALIA Punto de Venta");
}

void QtMessages::info(QWidget* parent, const QString& text)
{
    QMessageBox::information(parent, Title, text);
}

void QtMessages::warning(QWidget* parent, const QString& text)
{
    QMessageBox::warning(parent, Title, text);
}

void QtMessages::error(QWidget* parent, const QString& text)
{
    QMessageBox::critical(parent, Title, text);
}

bool QtMessages::question(QWidget* parent, const QString& text)
{
    QMessageBox box(QMessageBox::Question, Title, text, QMessageBox::Yes | QMessageBox::No, parent);
    box.button(QMessageBox::Yes)->setText(QStringLiteral("&Sí"));
    box.button(QMessageBox::No)->setText(QStringLiteral("&No"));
    return box.exec() == QMessageBox::Yes;
}

} // namespace nopalia::ui
