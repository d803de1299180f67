#include "data/SqliteConnection.h"
#include "data/Transaction.h"
#include "ui/FileDialogs.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

using namespace nopalia;

namespace {

// What another program (the sqlite3 shell, a backup) reads of the file.
QString outsideCount(const QString& sqlite3, const QString& path)
{
    QProcess shell;
    shell.start(sqlite3, {path, QStringLiteral("select count(*) from t;")});
    if (!shell.waitForFinished(10000))
        return QStringLiteral("(no terminó)");
    return QString::fromUtf8(shell.readAllStandardOutput()).trimmed() +
           QString::fromUtf8(shell.readAllStandardError()).trimmed();
}

// Lets the dialog list the folder (the listing runs on a thread of its own,
// file by file), then closes it.
void closeOnceListed()
{
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            closeOnceListed();
            return;
        }
        QElapsedTimer waited;
        waited.start();
        auto* model = dialog->findChild<QFileSystemModel*>();
        while (waited.elapsed() < 1500) {
            QApplication::processEvents(QEventLoop::AllEvents, 50);
            if (model)
                for (int r = 0; r < model->rowCount(model->index(dialog->directory().path())); ++r)
                    model->data(model->index(r, 2, model->index(dialog->directory().path())));
        }
        dialog->reject();
    });
}

TEST(FileDialogLocks, ADialogOnTheProgramFolderLeavesTheDatabaseLockedToOutsideReaders)
{
    const QString sqlite3 = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (sqlite3.isEmpty())
        GTEST_SKIP() << "needs the sqlite3 shell (scripts/setup.sh installs it)";
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("NOPALIA_PuntoDeVenta.db"));
    data::SqliteConnection db(path, data::SqliteConnection::Mode::Create);
    db.exec(QStringLiteral("create table t (x integer)"));
    db.exec(QStringLiteral("insert into t values (1)"));
    ASSERT_TRUE(QFile::exists(path + QStringLiteral("-wal")));

    ui::QtFileDialogs dialogs;
    closeOnceListed();
    EXPECT_TRUE(dialogs
                    .saveFile(nullptr, QStringLiteral("Exportar"), QStringLiteral("PDF (*.pdf)"),
                              folder.filePath(QStringLiteral("reporte.pdf")))
                    .isEmpty());

    // The outside reader closes last as far as it can tell only when our
    // locks are gone; it then removes the journal the program writes to.
    EXPECT_EQ(outsideCount(sqlite3, path), QStringLiteral("1"));
    EXPECT_TRUE(QFile::exists(path + QStringLiteral("-wal")));
    {
        data::Transaction tx(db);
        db.exec(QStringLiteral("insert into t values (2)"));
        tx.commit();
    }
    EXPECT_EQ(outsideCount(sqlite3, path), QStringLiteral("2"));
}

} // namespace
