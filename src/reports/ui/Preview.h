#pragma once

#include "reports/ReportOutput.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QScrollArea;

namespace nopalia::ui {
class Messages;
}

namespace nopalia::reports {

class PrintDialogs;

// The preview window: prepared pages to page through, zoom and search, with
// printing (printer dialog) and the exports. It does not block the program
// and lives until the user closes it.
class TFrmPreview : public QWidget
{
    Q_OBJECT
public:
    TFrmPreview(ReportJob job, ui::Messages& messages, PrintDialogs& dialogs,
                QWidget* parent = nullptr);

    // The title shown for a template: the document's name ("Corte de Caja"
    // for "CorteDeCajaMini.fr3").
    static QString documentName(const QString& templateName);

    int currentPage() const { return m_page; }
    int pageCount() const { return int(m_job.report->pages.size()); }
    double zoom() const { return m_zoom; }
    void showPage(int page);
    void setZoom(double zoom);
    // Finds the next memo holding `text` (without regard to case), from the
    // current find onwards; false when there is none.
    bool find(const QString& text);
    void printWithDialog();
    void exportTo(int formatIndex);

private:
    void render();

    ReportJob m_job;
    ui::Messages& m_messages;
    PrintDialogs& m_dialogs;
    int m_page = 0;
    double m_zoom = 1.0;
    int m_foundPage = -1;
    int m_foundItem = -1;
    QLabel* m_pageLabel;
    QLabel* m_canvas;
    QScrollArea* m_scroll;
    QComboBox* m_zoomBox;
    QLineEdit* m_search;
};

} // namespace nopalia::reports
