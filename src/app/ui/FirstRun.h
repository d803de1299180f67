#pragma once

#include "app/FirstRun.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace nopalia::ui {
class Messages;
}

namespace nopalia::app {

// The first-start window: where the database goes, the first user with a
// password typed twice, and whether to fill a sample shop. Given the place
// of an existing database without users, it asks for the administrator
// alone.
class TFrmFirstRun : public QDialog
{
    Q_OBJECT
public:
    TFrmFirstRun(QString programFolder, ui::Messages& messages, QWidget* parent = nullptr,
                 QString administratorPlace = QString());

    bool administratorOnly() const { return !m_administratorPlace.isEmpty(); }

    QLineEdit* placeBox() const { return m_place; }
    QLineEdit* userBox() const { return m_user; }
    QLineEdit* fullNameBox() const { return m_fullName; }
    QLineEdit* passwordBox() const { return m_password; }
    QLineEdit* confirmationBox() const { return m_confirmation; }
    QCheckBox* demoBox() const { return m_demo; }
    QPushButton* createButton() const { return m_create; }

    FirstRunRequest request() const;

    static const QString LeaveQuestion;

public slots:
    void CrearClick();
    // "Cancelar", Esc or the window's close: the program ends with nothing
    // laid out, so it is asked first (Enter answers "No").
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString m_programFolder;
    QString m_administratorPlace;
    ui::Messages& m_messages;
    QLineEdit* m_place;
    QLineEdit* m_user;
    QLineEdit* m_fullName;
    QLineEdit* m_password;
    QLineEdit* m_confirmation;
    QCheckBox* m_demo;
    QPushButton* m_create;
};

// At start-up, before the main window: lays out the installation when the
// program folder or its database is missing, or asks for the administrator
// when the business database that `workingFolder`'s BaseDeDatos.ini names
// has no user. True when the installation exists afterwards; false when the
// person cancelled or it could not be made.
bool runFirstRunIfNeeded(const QString& programFolder, const QString& workingFolder,
                         ui::Messages& messages);

} // namespace nopalia::app
