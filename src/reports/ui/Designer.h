#pragma once

#include "reports/ReportOutput.h"
#include "reports/Template.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGraphicsScene;
class QGraphicsView;
class QLineEdit;
class QPlainTextEdit;
class QTreeWidget;
class QUndoStack;

namespace nopalia::ui {
class Messages;
}

namespace nopalia::reports {

// Where the designer's selection points: a band of the first page and,
// when an object is selected, its index in the band.
struct DesignSelection
{
    int band = -1;
    int object = -1;
    bool operator==(const DesignSelection&) const = default;
};

// The template designer: the bands stacked as on the page; objects added,
// selected, moved, resized and deleted; their text, expressions, font,
// alignment and display format edited in the property panel; bands added
// and removed; dataset columns picked from the field list. Every change can
// be undone. Saving replaces the file the template came from.
class TFrmDesigner : public QDialog
{
    Q_OBJECT
public:
    TFrmDesigner(DesignRequest request, ui::Messages& messages, QWidget* parent = nullptr);

    const Template& report() const { return m_report; }
    bool saved() const { return m_saved; }
    QUndoStack& undoStack() const { return *m_undo; }
    const DesignSelection& selection() const { return m_selection; }

    // Every edit goes through change(): it records the template before and
    // after, so it can be undone.
    void change(const QString& what, const std::function<void(Template&)>& edit);
    void select(DesignSelection selection);
    void addObject(ObjectKind kind);
    void addField(const QString& dataset, const QString& column);
    void deleteSelected();
    void addBand(BandType type);
    void removeSelectedBand();
    void moveSelected(double left, double top);
    void resizeSelected(double width, double height);
    void applyProperties();
    bool save();

private:
    friend class SnapshotCommand;
    void setReport(const Template& report);
    void rebuildScene();
    void loadProperties();
    Page& page() { return m_report.pages.front(); }
    ReportObject* selectedObject();

    QString m_path;
    Template m_report;
    ui::Messages& m_messages;
    bool m_saved = false;
    DesignSelection m_selection;
    QUndoStack* m_undo;
    QGraphicsScene* m_scene;
    QGraphicsView* m_view;
    QTreeWidget* m_fields;
    QLineEdit* m_name;
    QPlainTextEdit* m_text;
    QDoubleSpinBox* m_left;
    QDoubleSpinBox* m_top;
    QDoubleSpinBox* m_width;
    QDoubleSpinBox* m_height;
    QLineEdit* m_fontFamily;
    QDoubleSpinBox* m_fontSize;
    QCheckBox* m_bold;
    QCheckBox* m_italic;
    QComboBox* m_align;
    QCheckBox* m_autoHeight;
    QCheckBox* m_frame;
    QComboBox* m_formatKind;
    QLineEdit* m_formatPattern;
    QLineEdit* m_dataSet;
    QLineEdit* m_condition;
    QComboBox* m_barcodeType;
};

} // namespace nopalia::reports
