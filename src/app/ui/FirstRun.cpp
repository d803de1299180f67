/*
 * Runs the first-start dialog in one of two modes, chosen by whether an administrator place is
 * given. Full setup asks where the database goes, for the first user, and whether to load a sample
 * shop. Administrator-only mode shows the existing database's place read-only and asks only for
 * the user. "Crear" builds a FirstRunRequest, lets FirstRun::refusal reject it, and hands an
 * accepted request to FirstRun::perform. runFirstRunIfNeeded decides from FirstRun::check and
 * lacksAdministrator whether the dialog is needed at all, and in which mode.
 */
#include "app/ui/FirstRun.h"

#include "app/DatabaseIni.h"
#include "app/InitDatabase.h"
#include "data/DbError.h"
#include "ui/Messages.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace nopalia::app {

// Asked by reject() before the dialog closes without creating anything.
const QString TFrmFirstRun::LeaveQuestion =
    QStringLiteral("Deseas salir sin preparar el programa? No se creará nada.");

TFrmFirstRun::TFrmFirstRun(QString programFolder, ui::Messages& messages, QWidget* parent,
                           QString administratorPlace)
    : QDialog(parent), m_programFolder(std::move(programFolder)),
      m_administratorPlace(std::move(administratorPlace)), m_messages(messages)
{
    setWindowTitle(QStringLiteral("NOPALIA Punto de Venta - Primer inicio"));

    auto* intro = new QLabel(
        QStringLiteral("<b>Bienvenido a NOPALIA Punto de Venta.</b><br>"
                       "Vamos a preparar la carpeta del programa y la base de datos, y a crear "
                       "el primer usuario, que tendrá todos los permisos."),
        this);
    // The intro text is replaced when only the administrator is missing.
    if (administratorOnly())
        intro->setText(QStringLiteral("<b>Bienvenido a NOPALIA Punto de Venta.</b><br>"
                                      "La base de datos está lista pero no tiene usuarios. "
                                      "Crea el primer usuario, que tendrá todos los permisos."));
    intro->setWordWrap(true);

    auto* folder = new QLabel(m_programFolder, this);
    folder->setTextInteractionFlags(Qt::TextSelectableByMouse);
    const QString stored = DatabaseIni::readPlace(FirstRun::iniPath(m_programFolder));
    // Administrator mode shows the existing database's place. Otherwise the box shows the place
    // stored in the program folder's ini file, or the program folder itself when no place is
    // stored.
    m_place = new QLineEdit(administratorOnly() ? m_administratorPlace
                            : stored.isEmpty()  ? m_programFolder
                                                : stored,
                            this);
    // In administrator mode the database already exists, so its place cannot be changed.
    m_place->setReadOnly(administratorOnly());
    m_place->setToolTip(QStringLiteral("Una carpeta (terminada en su separador) o "
                                       "postgresql://usuario@servidor:puerto/ para compartir "
                                       "la base de datos entre varias cajas"));
    m_user = new QLineEdit(this);
    m_user->setMaxLength(50);
    m_fullName = new QLineEdit(this);
    m_fullName->setMaxLength(250);
    m_password = new QLineEdit(this);
    m_password->setEchoMode(QLineEdit::Password);
    m_confirmation = new QLineEdit(this);
    m_confirmation->setEchoMode(QLineEdit::Password);
    m_demo = new QCheckBox(QStringLiteral("Llenar con una tienda de ejemplo"), this);
    m_demo->setToolTip(QStringLiteral("Familias, proveedores, más de 200 productos con código de "
                                      "barras, clientes, un vendedor, descuentos y plazos"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Carpeta del programa:"), folder);
    form->addRow(QStringLiteral("Ubicación de la base de datos:"), m_place);
    form->addRow(QStringLiteral("Usuario:"), m_user);
    form->addRow(QStringLiteral("Nombre completo:"), m_fullName);
    form->addRow(QStringLiteral("Contraseña:"), m_password);
    form->addRow(QStringLiteral("Confirma la contraseña:"), m_confirmation);
    form->addRow(QString(), m_demo);
    // An existing database keeps what it holds; only its first user is made.
    m_demo->setVisible(!administratorOnly());

    auto* buttons = new QDialogButtonBox(this);
    m_create = buttons->addButton(QStringLiteral("Crear"), QDialogButtonBox::AcceptRole);
    QPushButton* cancel =
        buttons->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole);
    // "Crear" is the default button. "Cancelar" is kept from becoming the default, so Enter never
    // cancels by accident.
    m_create->setDefault(true);
    cancel->setAutoDefault(false);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addSpacing(10);
    layout->addLayout(form);
    layout->addSpacing(6);
    layout->addWidget(buttons);
    resize(560, sizeHint().height());

    // Only the text boxes get the filter, so Enter in them follows eventFilter's rule; the
    // checkbox is not filtered.
    for (QLineEdit* box : {m_place, m_user, m_fullName, m_password, m_confirmation})
        box->installEventFilter(this);
    connect(m_create, &QPushButton::clicked, this, &TFrmFirstRun::CrearClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    m_user->setFocus();
}

void TFrmFirstRun::reject()
{
    // When the person does not confirm, the dialog stays open.
    if (m_messages.destructiveQuestion(this, LeaveQuestion))
        QDialog::reject();
}

FirstRunRequest TFrmFirstRun::request() const
{
    // The demo flag is forced off in administrator mode, whatever the hidden checkbox holds.
    FirstRunRequest r{m_programFolder,
                      m_place->text(),
                      m_user->text(),
                      m_fullName->text(),
                      m_password->text(),
                      m_confirmation->text(),
                      m_demo->isChecked() && !administratorOnly()};
    // This field is set outside the brace list.
    r.administratorOnly = administratorOnly();
    return r;
}

void TFrmFirstRun::CrearClick()
{
    const FirstRunRequest r = request();
    // An empty optional means the request is accepted. An empty user sends focus back to the user
    // box. Any other refusal clears both password boxes, so the password is typed twice again.
    if (auto refused = FirstRun::refusal(r)) {
        m_messages.warning(this, *refused);
        if (*refused == FirstRun::EmptyUser) {
            m_user->setFocus();
        } else {
            m_password->clear();
            m_confirmation->clear();
            m_password->setFocus();
        }
        return;
    }
    // The wait cursor is set before guarded. The scope guard inside the lambda restores it even
    // when perform throws.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // When guarded reports a failure, the dialog stays open so the person can correct and retry.
    if (!ui::guarded(m_messages, this, [&] {
            // Restored before the message shows, whichever way this ends.
            const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
            FirstRun::perform(r);
        }))
        return;
    // The user name appears trimmed in the closing message.
    m_messages.info(this, QStringLiteral("Todo está listo. Entra con el usuario %1 y la "
                                         "contraseña que acabas de escribir.")
                              .arg(r.user.trimmed()));
    accept();
}

// Enter moves to the next box; on the last one it creates.
bool TFrmFirstRun::eventFilter(QObject* watched, QEvent* event)
{
    // Return and Enter are consumed here (true), so the default button does not fire a second
    // time.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Enter in the confirmation box creates; in any other box it moves focus to the next
            // widget in tab order.
            if (watched == m_confirmation)
                CrearClick();
            else
                focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

bool runFirstRunIfNeeded(const QString& programFolder, const QString& workingFolder,
                         ui::Messages& messages)
{
    switch (FirstRun::check(programFolder)) {
    case FirstRun::State::Installed:
        // An installation that already has an administrator needs no dialog.
        if (!FirstRun::lacksAdministrator(programFolder, workingFolder))
            return true;
        {
            // The database exists but has no user, so the dialog opens in administrator mode at
            // the business database's place.
            TFrmFirstRun window(programFolder, messages, nullptr,
                                FirstRun::businessPlace(workingFolder));
            return window.exec() == QDialog::Accepted;
        }
    case FirstRun::State::NeedsSetup:
        break;
    }
    // NeedsSetup leaves the switch and reaches the full setup dialog.
    TFrmFirstRun window(programFolder, messages);
    return window.exec() == QDialog::Accepted;
}

} // namespace nopalia::app
