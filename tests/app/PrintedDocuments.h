#pragma once

#include "app/ReportBridges.h"
#include "data/Connection.h"
#include "reports/RecordingOutput.h"
#include "ui/Messages.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace nopalia::test {

// What the main window gives the bridges, shown in `messages` instead.
inline app::PrintFeedback shownIn(ui::ScriptedMessages& messages)
{
    return {[&messages] { messages.info(nullptr, pos::NextCopyMessage); },
            [&messages](const QString& error) {
                messages.error(nullptr, error);
            }};
}

// The company heading every printed document carries.
inline void setCompany(data::Connection& db)
{
    const QList<QPair<int, QString>> values = {
        {2, QStringLiteral("Abarrotes Lupita")},
        {3, QStringLiteral("Av. Juárez 120, Centro")},
        {4, QStringLiteral("Morelia, Michoacán")},
        {5, QStringLiteral("Tel. 443 312 0000")},
        {15, QStringLiteral("Lupita Comercial S.A. de C.V.")},
        {16, QStringLiteral("LCO010101AB1")},
        {17, QStringLiteral("¡Gracias por su compra!")},
    };
    for (const auto& [id, value] : values)
        db.exec(QStringLiteral("update Tbl_App_Configuracion set Valor = ? where Id = ?"),
                {value, id});
}

// Job `job` of `output` rendered to PDF and read back with pdftotext, as a
// person would read the paper. With NOPALIA_RENDER_DIR set the PDF is kept
// there as <name>.pdf, to be looked at.
inline QString printedText(const reports::RecordingOutput& output, std::size_t job,
                           const QString& folder, const QString& name)
{
    const QString pdf = QDir(folder).filePath(name + QStringLiteral(".pdf"));
    const QString error = output.renderPdf(job, pdf);
    if (!error.isEmpty()) {
        ADD_FAILURE() << error.toStdString();
        return {};
    }
    const QString keep = qEnvironmentVariable("NOPALIA_RENDER_DIR");
    if (!keep.isEmpty()) {
        QFile::remove(QDir(keep).filePath(name + QStringLiteral(".pdf")));
        QFile::copy(pdf, QDir(keep).filePath(name + QStringLiteral(".pdf")));
    }
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) {
        ADD_FAILURE() << "pdftotext is missing (poppler-utils)";
        return {};
    }
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace nopalia::test
