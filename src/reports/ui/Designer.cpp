/*
 * Dialog that edits a report template's bands and objects on a graphics scene, with a tree of
 * dataset fields and a property panel. Every model edit goes through change, which copies the
 * template, applies the edit and pushes a SnapshotCommand holding both copies. The undo stack runs
 * redo at once, so setReport installs the new copy, rebuilds the scene and reloads the panel.
 * Scene items refer to bands and objects by index and report clicks and drags back through select,
 * moveSelected and resizeSelected. The scene is therefore rebuilt after each change so those
 * indices match the template again.
 */
#include "reports/ui/Designer.h"

#include "reports/TemplateFile.h"
#include "ui/Messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsView>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QToolButton>
#include <QTreeWidget>
#include <QUndoStack>
#include <QVBoxLayout>

namespace nopalia::reports {

// The template before and after one edit.
class SnapshotCommand : public QUndoCommand
{
public:
    // Holds two whole copies of the template, so undo and redo just reinstall one of them.
    SnapshotCommand(TFrmDesigner& designer, Template before, Template after, const QString& text)
        : QUndoCommand(text), m_designer(designer), m_before(std::move(before)),
          m_after(std::move(after))
    {}
    void undo() override { m_designer.setReport(m_before); }
    // QUndoStack::push calls redo at once, so this is also how each new edit first reaches the
    // designer.
    void redo() override { m_designer.setReport(m_after); }

private:
    TFrmDesigner& m_designer;
    Template m_before;
    Template m_after;
};

namespace {

// Height of the caption strip above each band, in scene units. Handle is the side of the resize
// square at an object's bottom-right corner.
constexpr double CaptionHeight = 16;
constexpr double Handle = 7;

// Text drawn inside an object on the design surface. Lines and rectangles draw none.
QString objectCaption(const ReportObject& o)
{
    switch (o.kind) {
    case ObjectKind::Memo:
        return o.text;
    case ObjectKind::Line:
        return {};
    case ObjectKind::Rectangle:
        return {};
    case ObjectKind::Picture:
        return QStringLiteral("Imagen ") + o.fileLink;
    case ObjectKind::Barcode:
        return QStringLiteral("Código ") + o.text;
    }
    return {};
}

// An object on the design surface: dragging moves it, dragging its
// bottom-right corner resizes it; the designer is told on release.
class ObjectItem : public QGraphicsRectItem
{
public:
    // The rectangle is at least 2 by 2, so a zero-height line still has an area to click. The
    // scene position adds the band's top to the object's top; mouseReleaseEvent subtracts it again
    // to get band-relative values.
    ObjectItem(TFrmDesigner& designer, DesignSelection at, const ReportObject& o, double bandTop)
        : QGraphicsRectItem(0, 0, std::max(o.width, 2.0), std::max(o.height, 2.0)),
          m_designer(designer), m_at(at), m_object(o), m_bandTop(bandTop)
    {
        setPos(o.left, bandTop + o.top);
        setFlags(ItemIsSelectable | ItemIsMovable);
        setPen(QPen(QColor(120, 120, 160), 0, Qt::DotLine));
        setAcceptHoverEvents(true);
    }

    void paint(QPainter* p, const QStyleOptionGraphicsItem*, QWidget*) override
    {
        const QRectF r = rect();
        p->setPen(isSelected() ? QPen(QColor(0, 90, 200), 0) : pen());
        p->drawRect(r);
        if (m_object.kind == ObjectKind::Line) {
            p->setPen(QPen(Qt::black, m_object.frameWidth));
            // With a height of 0, the line from the top-left to (width, height) is horizontal.
            p->drawLine(QPointF(0, 0), QPointF(m_object.width, m_object.height));
        } else if (m_object.kind == ObjectKind::Rectangle) {
            p->setPen(QPen(Qt::black, m_object.frameWidth));
            p->drawRect(r);
        } else {
            QFont f(m_object.font.family);
            // The font size is in points and becomes pixels at 96 per 72: 10 pt gives 13 px. Sizes
            // below 6 px are raised to 6.
            f.setPixelSize(qMax(6, qRound(m_object.font.size * 96 / 72)));
            f.setBold(m_object.font.bold);
            p->setFont(f);
            p->setPen(m_object.kind == ObjectKind::Memo ? Qt::black : Qt::darkGray);
            const int align = m_object.hAlign == HAlign::Center  ? Qt::AlignHCenter
                              : m_object.hAlign == HAlign::Right ? Qt::AlignRight
                                                                 : Qt::AlignLeft;
            p->drawText(r.adjusted(2, 1, -2, -1), align | Qt::TextWordWrap,
                        objectCaption(m_object));
        }
        // The handle is painted only when selected, over the same square that mousePressEvent
        // tests.
        if (isSelected())
            p->fillRect(QRectF(r.right() - Handle, r.bottom() - Handle, Handle, Handle),
                        QColor(0, 90, 200));
    }

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* e) override
    {
        // The designer is told first, which reloads the property panel for this object.
        m_designer.select(m_at);
        const QRectF r = rect();
        // A press inside the handle square starts a resize and skips the base handler, so the item
        // is not dragged.
        m_resizing = e->pos().x() > r.right() - Handle && e->pos().y() > r.bottom() - Handle;
        m_pressPos = e->pos();
        if (!m_resizing)
            QGraphicsRectItem::mousePressEvent(e);
    }
    void mouseMoveEvent(QGraphicsSceneMouseEvent* e) override
    {
        if (m_resizing) {
            prepareGeometryChange();
            // Resizing follows the pointer in item coordinates and keeps both sides at least 2.
            setRect(0, 0, std::max(2.0, e->pos().x()), std::max(2.0, e->pos().y()));
            return;
        }
        QGraphicsRectItem::mouseMoveEvent(e);
    }
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* e) override
    {
        if (m_resizing) {
            m_resizing = false;
            const QRectF r = rect();
            // The size is rounded to whole units and sent to the designer, which records one
            // undoable step and rebuilds the scene.
            m_designer.resizeSelected(std::round(r.width()), std::round(r.height()));
            return;
        }
        QGraphicsRectItem::mouseReleaseEvent(e);
        const double left = std::round(pos().x());
        const double top = std::round(pos().y() - m_bandTop);
        // Only a real move is reported, so a plain click adds no undo step.
        if (left != m_object.left || top != m_object.top)
            m_designer.moveSelected(left, top);
    }

private:
    TFrmDesigner& m_designer;
    DesignSelection m_at;
    ReportObject m_object;
    double m_bandTop;
    bool m_resizing = false;
    QPointF m_pressPos;
};

// A band's area; a click selects the band.
class BandItem : public QGraphicsRectItem
{
public:
    BandItem(TFrmDesigner& designer, int band, const QRectF& r)
        : QGraphicsRectItem(r), m_designer(designer), m_band(band)
    {
        setPen(QPen(QColor(180, 180, 180), 0));
        setBrush(Qt::white);
    }

protected:
    // A click on a band's empty area selects the band, with object -1.
    void mousePressEvent(QGraphicsSceneMouseEvent*) override { m_designer.select({m_band, -1}); }

private:
    TFrmDesigner& m_designer;
    int m_band;
};

const QList<QPair<BandType, QString>>& bandChoices()
{
    // Built once; it also sets the order of the entries in the add-band menu.
    static const QList<QPair<BandType, QString>> choices = [] {
        QList<QPair<BandType, QString>> c;
        for (BandType t : {BandType::ReportTitle, BandType::PageHeader, BandType::MasterHeader,
                           BandType::GroupHeader, BandType::MasterData, BandType::GroupFooter,
                           BandType::MasterFooter, BandType::ReportSummary, BandType::PageFooter})
            c.append({t, bandTypeCaption(t)});
        return c;
    }();
    return choices;
}

// Base name passed to freeName for a new band of that type.
QString bandPrefix(BandType t)
{
    switch (t) {
    case BandType::ReportTitle:
        return QStringLiteral("ReportTitle");
    case BandType::PageHeader:
        return QStringLiteral("PageHeader");
    case BandType::MasterHeader:
        return QStringLiteral("Header");
    case BandType::GroupHeader:
        return QStringLiteral("GroupHeader");
    case BandType::MasterData:
        return QStringLiteral("MasterData");
    case BandType::GroupFooter:
        return QStringLiteral("GroupFooter");
    case BandType::MasterFooter:
        return QStringLiteral("Footer");
    case BandType::ReportSummary:
        return QStringLiteral("ReportSummary");
    case BandType::PageFooter:
        return QStringLiteral("PageFooter");
    }
    return QStringLiteral("Band");
}

// Where a new band of that type goes among the bands already there.
int bandOrder(BandType t)
{
    switch (t) {
    case BandType::ReportTitle:
        return 0;
    case BandType::PageHeader:
        return 1;
    case BandType::MasterHeader:
        return 2;
    case BandType::GroupHeader:
        return 3;
    case BandType::MasterData:
        return 4;
    case BandType::GroupFooter:
        return 5;
    case BandType::MasterFooter:
        return 6;
    case BandType::ReportSummary:
        return 7;
    case BandType::PageFooter:
        return 8;
    }
    // Puts a type not listed above after all the others.
    return 9;
}

// Spin box from 0 to max with one decimal.
QDoubleSpinBox* spin(QWidget* parent, double max = 5000)
{
    auto* s = new QDoubleSpinBox(parent);
    s->setRange(0, max);
    s->setDecimals(1);
    return s;
}

} // namespace

TFrmDesigner::TFrmDesigner(DesignRequest request, ui::Messages& messages, QWidget* parent)
    : QDialog(parent), m_path(std::move(request.path)), m_report(std::move(request.report)),
      m_messages(messages), m_undo(new QUndoStack(this))
{
    // Edits always address pages.front(), so at least one page must exist.
    if (m_report.pages.empty())
        m_report.pages.push_back(Page());
    setWindowTitle(QStringLiteral("Diseñador de reportes - %1").arg(QFileInfo(m_path).fileName()));
    resize(1200, 800);

    auto* tools = new QHBoxLayout;
    auto button = [&](const QString& text, auto slot) {
        auto* b = new QPushButton(text, this);
        // With autoDefault off, pressing Enter in a property field doesn't click a toolbar button.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, slot);
        tools->addWidget(b);
        return b;
    };
    button(QStringLiteral("Guardar"), [this] { save(); });
    auto* undo = button(QStringLiteral("Deshacer"), [this] { m_undo->undo(); });
    auto* redo = button(QStringLiteral("Rehacer"), [this] { m_undo->redo(); });
    connect(m_undo, &QUndoStack::canUndoChanged, undo, &QPushButton::setEnabled);
    connect(m_undo, &QUndoStack::canRedoChanged, redo, &QPushButton::setEnabled);
    // The stack starts empty, so both buttons start disabled until its signals report otherwise.
    undo->setEnabled(false);
    redo->setEnabled(false);
    tools->addSpacing(12);
    button(QStringLiteral("Texto"), [this] { addObject(ObjectKind::Memo); });
    button(QStringLiteral("Línea"), [this] { addObject(ObjectKind::Line); });
    button(QStringLiteral("Rectángulo"), [this] { addObject(ObjectKind::Rectangle); });
    button(QStringLiteral("Imagen"), [this] { addObject(ObjectKind::Picture); });
    button(QStringLiteral("Código de barras"), [this] { addObject(ObjectKind::Barcode); });
    button(QStringLiteral("Eliminar"), [this] { deleteSelected(); });
    tools->addSpacing(12);
    auto* addBandButton = new QToolButton(this);
    addBandButton->setText(QStringLiteral("Agregar banda"));
    addBandButton->setPopupMode(QToolButton::InstantPopup);
    auto* bandMenu = new QMenu(addBandButton);
    for (const auto& [type, caption] : bandChoices())
        bandMenu->addAction(caption, this, [this, t = type] { addBand(t); });
    addBandButton->setMenu(bandMenu);
    tools->addWidget(addBandButton);
    button(QStringLiteral("Quitar banda"), [this] { removeSelectedBand(); });
    tools->addStretch();

    m_fields = new QTreeWidget(this);
    m_fields->setHeaderLabel(QStringLiteral("Campos"));
    // Each dataset becomes a top-level item and its columns become child items.
    for (const auto& [dataset, columns] : request.fields) {
        auto* top = new QTreeWidgetItem(m_fields, {dataset});
        for (const QString& c : columns)
            new QTreeWidgetItem(top, {c});
    }
    m_fields->expandAll();
    connect(m_fields, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        // Only column items have a parent, so a double-click on a dataset name does nothing.
        if (item->parent() != nullptr)
            addField(item->parent()->text(0), item->text(0));
    });

    m_scene = new QGraphicsScene(this);
    m_view = new QGraphicsView(m_scene, this);
    m_view->setBackgroundBrush(QColor(200, 200, 200));
    m_view->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    auto* panel = new QWidget(this);
    auto* form = new QFormLayout(panel);
    m_name = new QLineEdit(panel);
    m_name->setReadOnly(true);
    m_text = new QPlainTextEdit(panel);
    m_text->setMaximumHeight(90);
    m_left = spin(panel);
    m_top = spin(panel);
    m_width = spin(panel);
    m_height = spin(panel);
    m_fontFamily = new QLineEdit(panel);
    m_fontSize = spin(panel, 72);
    m_bold = new QCheckBox(QStringLiteral("Negrita"), panel);
    m_italic = new QCheckBox(QStringLiteral("Cursiva"), panel);
    m_align = new QComboBox(panel);
    m_align->addItems({QStringLiteral("Izquierda"), QStringLiteral("Centro"),
                       QStringLiteral("Derecha"), QStringLiteral("Justificado")});
    m_autoHeight = new QCheckBox(QStringLiteral("Alto según el texto"), panel);
    m_frame = new QCheckBox(QStringLiteral("Marco"), panel);
    m_formatKind = new QComboBox(panel);
    m_formatKind->addItems({QStringLiteral("Automático"), QStringLiteral("Número"),
                            QStringLiteral("Moneda"), QStringLiteral("Fecha y hora"),
                            QStringLiteral("Texto")});
    m_formatPattern = new QLineEdit(panel);
    m_dataSet = new QLineEdit(panel);
    m_condition = new QLineEdit(panel);
    m_barcodeType = new QComboBox(panel);
    m_barcodeType->addItems({QStringLiteral("Code 128"), QStringLiteral("EAN-13"),
                             QStringLiteral("QR"), QStringLiteral("Code 128 B")});
    form->addRow(QStringLiteral("Nombre"), m_name);
    form->addRow(QStringLiteral("Texto / expresión"), m_text);
    form->addRow(QStringLiteral("Izquierda"), m_left);
    form->addRow(QStringLiteral("Arriba"), m_top);
    form->addRow(QStringLiteral("Ancho"), m_width);
    form->addRow(QStringLiteral("Alto"), m_height);
    form->addRow(QStringLiteral("Fuente"), m_fontFamily);
    form->addRow(QStringLiteral("Tamaño"), m_fontSize);
    form->addRow(QString(), m_bold);
    form->addRow(QString(), m_italic);
    form->addRow(QStringLiteral("Alineación"), m_align);
    form->addRow(QString(), m_autoHeight);
    form->addRow(QString(), m_frame);
    form->addRow(QStringLiteral("Formato"), m_formatKind);
    form->addRow(QStringLiteral("Patrón del formato"), m_formatPattern);
    form->addRow(QStringLiteral("Código"), m_barcodeType);
    form->addRow(QStringLiteral("Dataset (banda)"), m_dataSet);
    form->addRow(QStringLiteral("Condición (grupo)"), m_condition);
    auto* apply = new QPushButton(QStringLiteral("Aplicar"), panel);
    apply->setAutoDefault(false);
    connect(apply, &QPushButton::clicked, this, [this] { applyProperties(); });
    form->addRow(QString(), apply);

    auto* splitter = new QSplitter(this);
    splitter->addWidget(m_fields);
    splitter->addWidget(m_view);
    splitter->addWidget(panel);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({200, 700, 300});

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addWidget(splitter, 1);
    // Both calls read the widgets above, so they run only after all of them exist.
    rebuildScene();
    loadProperties();
}

void TFrmDesigner::setReport(const Template& report)
{
    m_report = report;
    // The new template may have fewer bands or objects. A band index out of range clears the whole
    // selection, and an object index out of range keeps just the band.
    if (m_selection.band >= int(page().bands.size()))
        m_selection = {};
    else if (m_selection.band >= 0 &&
             m_selection.object >= int(page().bands[std::size_t(m_selection.band)].objects.size()))
        m_selection.object = -1;
    rebuildScene();
    loadProperties();
}

void TFrmDesigner::change(const QString& what, const std::function<void(Template&)>& edit)
{
    Template after = m_report;
    edit(after);
    // An edit that changes nothing pushes no command, so the undo history holds no empty steps.
    if (after == m_report)
        return;
    m_undo->push(new SnapshotCommand(*this, m_report, after, what));
}

void TFrmDesigner::select(DesignSelection selection)
{
    if (selection == m_selection)
        return;
    m_selection = selection;
    // Repaints every object item so the selection highlight is redrawn.
    for (QGraphicsItem* item : m_scene->items())
        if (auto* o = dynamic_cast<ObjectItem*>(item))
            o->update();
    loadProperties();
}

ReportObject* TFrmDesigner::selectedObject()
{
    if (m_selection.band < 0 || m_selection.object < 0)
        return nullptr;
    // Points into the current template. It must not be kept across a change, because setReport
    // replaces the whole template.
    return &page().bands[std::size_t(m_selection.band)].objects[std::size_t(m_selection.object)];
}

void TFrmDesigner::addObject(ObjectKind kind)
{
    // With no bands, a ReportTitle is added first as its own undo step.
    if (page().bands.empty())
        addBand(BandType::ReportTitle);
    // The object goes into the selected band, or into band 0 when nothing is selected.
    const int band = m_selection.band >= 0 ? m_selection.band : 0;
    ReportObject o;
    o.kind = kind;
    switch (kind) {
    case ObjectKind::Memo:
        o.name = m_report.freeName(QStringLiteral("Memo"));
        o.text = QStringLiteral("Texto");
        break;
    case ObjectKind::Line:
        o.name = m_report.freeName(QStringLiteral("Line"));
        o.height = 0;
        break;
    case ObjectKind::Rectangle:
        o.name = m_report.freeName(QStringLiteral("Shape"));
        o.height = 40;
        break;
    case ObjectKind::Picture:
        o.name = m_report.freeName(QStringLiteral("Picture"));
        o.fileLink = QStringLiteral("[frxDBDataset2.\"Logotipo\"]");
        o.height = 60;
        break;
    case ObjectKind::Barcode:
        o.name = m_report.freeName(QStringLiteral("BarCode"));
        o.text = QStringLiteral("[frxDBDataset1.\"Codigo\"]");
        o.width = 200;
        o.height = 60;
        break;
    }
    int index = 0;
    // change runs the edit at once, so index is set before select uses it. Selecting after the
    // push means the rebuilt scene highlights the new item.
    change(QStringLiteral("Agregar objeto"), [&](Template& t) {
        auto& objects = t.pages.front().bands[std::size_t(band)].objects;
        objects.push_back(o);
        index = int(objects.size()) - 1;
    });
    select({band, index});
}

void TFrmDesigner::addField(const QString& dataset, const QString& column)
{
    // Two undo steps are recorded. The second one relies on addObject having selected the new
    // memo.
    addObject(ObjectKind::Memo);
    change(QStringLiteral("Agregar campo"), [&](Template& t) {
        t.pages.front()
            .bands[std::size_t(m_selection.band)]
            .objects[std::size_t(m_selection.object)]
            .text = QStringLiteral("[%1.\"%2\"]").arg(dataset, column);
    });
}

void TFrmDesigner::deleteSelected()
{
    if (selectedObject() == nullptr)
        return;
    const DesignSelection at = m_selection;
    // The object index is cleared before the change, so setReport keeps the band selected and no
    // other object takes over the removed index.
    m_selection.object = -1;
    change(QStringLiteral("Eliminar objeto"), [&](Template& t) {
        auto& objects = t.pages.front().bands[std::size_t(at.band)].objects;
        objects.erase(objects.begin() + at.object);
    });
}

void TFrmDesigner::addBand(BandType type)
{
    Band b;
    b.type = type;
    b.name = m_report.freeName(bandPrefix(type));
    b.height = 20;
    if (type == BandType::MasterData)
        b.dataSet = QStringLiteral("frxDBDataset1");
    int at = 0;
    change(QStringLiteral("Agregar banda"), [&](Template& t) {
        auto& bands = t.pages.front().bands;
        auto it = bands.begin();
        // The new band goes after every band of the same or an earlier order. In [ReportTitle,
        // PageHeader, MasterData], a GroupHeader (order 3) stops at MasterData (order 4) and is
        // inserted at index 2.
        while (it != bands.end() && bandOrder(it->type) <= bandOrder(type))
            ++it;
        at = int(it - bands.begin());
        bands.insert(it, b);
    });
    select({at, -1});
}

void TFrmDesigner::removeSelectedBand()
{
    if (m_selection.band < 0)
        return;
    const int band = m_selection.band;
    // The selection is cleared first, because the following bands shift down by one index.
    m_selection = {};
    change(QStringLiteral("Quitar banda"),
           [&](Template& t) { t.pages.front().bands.erase(t.pages.front().bands.begin() + band); });
}

void TFrmDesigner::moveSelected(double left, double top)
{
    if (selectedObject() == nullptr)
        return;
    const DesignSelection at = m_selection;
    change(QStringLiteral("Mover"), [&](Template& t) {
        ReportObject& o =
            t.pages.front().bands[std::size_t(at.band)].objects[std::size_t(at.object)];
        o.left = std::max(0.0, left);
        o.top = std::max(0.0, top);
    });
    // The scene is rebuilt even when nothing changed: a drag clamped back to an unchanged position
    // pushes no command, so this is what returns the item to its stored place.
    rebuildScene();
}

void TFrmDesigner::resizeSelected(double width, double height)
{
    if (selectedObject() == nullptr)
        return;
    const DesignSelection at = m_selection;
    change(QStringLiteral("Cambiar tamaño"), [&](Template& t) {
        ReportObject& o =
            t.pages.front().bands[std::size_t(at.band)].objects[std::size_t(at.object)];
        // The width is kept at least 1, while the height may be 0, as for lines.
        o.width = std::max(1.0, width);
        o.height = std::max(0.0, height);
    });
    rebuildScene();
}

void TFrmDesigner::applyProperties()
{
    if (m_selection.band < 0)
        return;
    const DesignSelection at = m_selection;
    change(QStringLiteral("Propiedades"), [&](Template& t) {
        Band& band = t.pages.front().bands[std::size_t(at.band)];
        if (at.object < 0) {
            // For a band, only its height, dataset and condition are taken from the panel.
            band.height = m_height->value();
            band.dataSet = m_dataSet->text().trimmed();
            band.condition = m_condition->text().trimmed();
            return;
        }
        ReportObject& o = band.objects[std::size_t(at.object)];
        // Pictures edit their file link in the text box; every other kind edits its text.
        if (o.kind == ObjectKind::Picture)
            o.fileLink = m_text->toPlainText();
        else
            o.text = m_text->toPlainText();
        o.left = m_left->value();
        o.top = m_top->value();
        o.width = m_width->value();
        o.height = m_height->value();
        // An empty family or a zero size keeps the object's current font value.
        o.font.family = m_fontFamily->text().trimmed().isEmpty() ? o.font.family
                                                                 : m_fontFamily->text().trimmed();
        o.font.size = m_fontSize->value() > 0 ? m_fontSize->value() : o.font.size;
        o.font.bold = m_bold->isChecked();
        o.font.italic = m_italic->isChecked();
        // The combo indices are cast straight to enums, so the order of the combo items must match
        // the order of the enum values.
        o.hAlign = HAlign(m_align->currentIndex());
        o.autoHeight = m_autoHeight->isChecked();
        // The checkbox sets either FrameAll or no frame at all.
        o.frame = m_frame->isChecked() ? FrameAll : 0;
        o.format.kind = DisplayFormat::Kind(m_formatKind->currentIndex());
        o.format.pattern = m_formatPattern->text();
        o.barcode = BarcodeType(m_barcodeType->currentIndex());
    });
}

bool TFrmDesigner::save()
{
    const QString error = TemplateFile::write(m_report, m_path);
    if (!error.isEmpty()) {
        m_messages.error(this, error);
        return false;
    }
    m_saved = true;
    // Marking the stack clean ties the saved state to the current undo position.
    m_undo->setClean();
    return true;
}

void TFrmDesigner::rebuildScene()
{
    // clear deletes every item, including the one whose mouse handler may have led here.
    m_scene->clear();
    const Page& p = page();
    const double width = p.contentWidth();
    // Each band takes a caption strip, then its own height, then a gap of 4. With heights 20 and
    // 40, the bands start at 16 and 56, and y ends at 100.
    double y = 0;
    for (int b = 0; b < int(p.bands.size()); ++b) {
        const Band& band = p.bands[std::size_t(b)];
        QString caption = QStringLiteral("%1: %2").arg(bandTypeCaption(band.type), band.name);
        if (band.type == BandType::MasterData)
            caption += QStringLiteral(" (%1)").arg(band.dataSet);
        if (band.type == BandType::GroupHeader)
            caption += QStringLiteral(" [%1]").arg(band.condition);
        auto* label =
            m_scene->addRect(0, y, width, CaptionHeight, QPen(Qt::NoPen), QColor(225, 230, 240));
        auto* text = m_scene->addSimpleText(caption);
        text->setPos(4, y + 1);
        Q_UNUSED(label);
        y += CaptionHeight;
        m_scene->addItem(new BandItem(*this, b, QRectF(0, y, width, band.height)));
        for (int o = 0; o < int(band.objects.size()); ++o) {
            auto* item = new ObjectItem(*this, {b, o}, band.objects[std::size_t(o)], y);
            m_scene->addItem(item);
            // The new items have no scene selection, so the stored selection is reapplied to them.
            if (m_selection == DesignSelection{b, o})
                item->setSelected(true);
        }
        y += band.height + 4;
    }
    m_scene->setSceneRect(-10, -10, width + 20, y + 20);
}

void TFrmDesigner::loadProperties()
{
    // An object selection enables the object fields, a band selection enables height, dataset and
    // condition, and an empty selection enables none of them.
    const bool isBand = m_selection.band >= 0 && m_selection.object < 0;
    const ReportObject* o = selectedObject();
    for (QWidget* w : std::initializer_list<QWidget*>{
             m_text, m_left, m_top, m_width, m_fontFamily, m_fontSize, m_bold, m_italic, m_align,
             m_autoHeight, m_frame, m_formatKind, m_formatPattern, m_barcodeType})
        w->setEnabled(o != nullptr);
    m_height->setEnabled(o != nullptr || isBand);
    m_dataSet->setEnabled(isBand);
    m_condition->setEnabled(isBand);
    if (isBand) {
        const Band& band = page().bands[std::size_t(m_selection.band)];
        m_name->setText(band.name);
        m_height->setValue(band.height);
        m_dataSet->setText(band.dataSet);
        m_condition->setText(band.condition);
        return;
    }
    if (o == nullptr) {
        m_name->clear();
        return;
    }
    m_name->setText(o->name);
    m_text->setPlainText(o->kind == ObjectKind::Picture ? o->fileLink : o->text);
    m_left->setValue(o->left);
    m_top->setValue(o->top);
    m_width->setValue(o->width);
    m_height->setValue(o->height);
    m_fontFamily->setText(o->font.family);
    m_fontSize->setValue(o->font.size);
    m_bold->setChecked(o->font.bold);
    m_italic->setChecked(o->font.italic);
    m_align->setCurrentIndex(int(o->hAlign));
    m_autoHeight->setChecked(o->autoHeight);
    m_frame->setChecked(o->frame != 0);
    m_formatKind->setCurrentIndex(int(o->format.kind));
    m_formatPattern->setText(o->format.pattern);
    m_barcodeType->setCurrentIndex(int(o->barcode));
    // The band-only fields are emptied so they show nothing while an object is selected.
    m_dataSet->clear();
    m_condition->clear();
}

} // namespace nopalia::reports
