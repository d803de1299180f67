/*
 * Reads and writes report templates as XML in the band-report format's vocabulary, TfrxReport,
 * TfrxReportPage and the Tfrx band and object elements. Tables pair each enum value with its
 * element or attribute name, and fromName and toName convert between them. Reading passes once
 * over the stream, keeping the current page and band as pointers into the Template being built.
 * Each attribute falls back to the struct's default when it is missing or cannot be read. Writing
 * leaves out attributes that are at their default or do not apply to an object's kind, so such
 * fields come back as defaults after a save and a reload.
 */
#include "reports/TemplateFile.h"

#include "core/LocalFiles.h"

#include <QFile>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>
#include <array>
#include <utility>

namespace nopalia::reports {

namespace {

const std::array<std::pair<BandType, const char*>, 9> bandElements = {{
    {BandType::ReportTitle, "TfrxReportTitle"},
    {BandType::PageHeader, "TfrxPageHeader"},
    {BandType::MasterHeader, "TfrxHeader"},
    {BandType::GroupHeader, "TfrxGroupHeader"},
    {BandType::MasterData, "TfrxMasterData"},
    {BandType::GroupFooter, "TfrxGroupFooter"},
    {BandType::MasterFooter, "TfrxFooter"},
    {BandType::ReportSummary, "TfrxReportSummary"},
    {BandType::PageFooter, "TfrxPageFooter"},
}};

const std::array<std::pair<ObjectKind, const char*>, 5> objectElements = {{
    {ObjectKind::Memo, "TfrxMemoView"},
    {ObjectKind::Line, "TfrxLineView"},
    {ObjectKind::Rectangle, "TfrxShapeView"},
    {ObjectKind::Picture, "TfrxPictureView"},
    {ObjectKind::Barcode, "TfrxBarCodeView"},
}};

const std::array<std::pair<HAlign, const char*>, 4> hAligns = {{
    {HAlign::Left, "haLeft"},
    {HAlign::Center, "haCenter"},
    {HAlign::Right, "haRight"},
    {HAlign::Justify, "haBlock"},
}};

const std::array<std::pair<VAlign, const char*>, 3> vAligns = {{
    {VAlign::Top, "vaTop"},
    {VAlign::Center, "vaCenter"},
    {VAlign::Bottom, "vaBottom"},
}};

const std::array<std::pair<DisplayFormat::Kind, const char*>, 5> formatKinds = {{
    {DisplayFormat::Kind::Auto, "fkAuto"},
    {DisplayFormat::Kind::Numeric, "fkNumeric"},
    {DisplayFormat::Kind::Currency, "fkCurrency"},
    {DisplayFormat::Kind::DateTime, "fkDateTime"},
    {DisplayFormat::Kind::Text, "fkText"},
}};

// Both Code 128 kinds have their own name, so code set B survives a round trip.
const std::array<std::pair<BarcodeType, const char*>, 4> barcodeTypes = {{
    {BarcodeType::Code128, "bcCode128"},
    {BarcodeType::Code128B, "bcCode128B"},
    {BarcodeType::Ean13, "bcCodeEAN13"},
    {BarcodeType::Qr, "bcCodeQR"},
}};

// Matching ignores case; a missing (empty) or unknown name gives the fallback instead of failing,
// so "HAlign=haMiddle" reads as Left.
template <typename E, std::size_t N>
E fromName(const std::array<std::pair<E, const char*>, N>& table, QStringView name, E fallback)
{
    for (const auto& [value, text] : table)
        if (name.compare(QLatin1String(text), Qt::CaseInsensitive) == 0)
            return value;
    return fallback;
}

// A value absent from the table gives an empty name; every enumerator shown has an entry.
template <typename E, std::size_t N>
QString toName(const std::array<std::pair<E, const char*>, N>& table, E value)
{
    for (const auto& [v, text] : table)
        if (v == value)
            return QLatin1String(text);
    return {};
}

// Unlike fromName this compares with case, matching how parse recognises band start elements.
bool isBandElement(QStringView name)
{
    for (const auto& entry : bandElements)
        if (name == QLatin1String(entry.second))
            return true;
    return false;
}

// An empty attribute and text that does not parse as a number both give the fallback, so
// "Left=abc" keeps 0.
double number(const QXmlStreamAttributes& a, const char* name, double fallback)
{
    const QStringView v = a.value(QLatin1String(name));
    if (v.isEmpty())
        return fallback;
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? d : fallback;
}

// Only "True" in any case, or "1", is true; any other non-empty value, such as "yes" or "0", is
// false rather than the fallback.
bool flag(const QXmlStreamAttributes& a, const char* name, bool fallback)
{
    const QStringView v = a.value(QLatin1String(name));
    if (v.isEmpty())
        return fallback;
    return v.compare(u"True", Qt::CaseInsensitive) == 0 || v == u"1";
}

QString text(const QXmlStreamAttributes& a, const char* name)
{
    return a.value(QLatin1String(name)).toString();
}

ReportObject readObject(ObjectKind kind, const QXmlStreamAttributes& a)
{
    ReportObject o;
    o.kind = kind;
    o.name = text(a, "Name");
    o.left = number(a, "Left", 0);
    o.top = number(a, "Top", 0);
    o.width = number(a, "Width", o.width);
    o.height = number(a, "Height", o.height);
    o.text = text(a, "Text");
    // A Font.Name that is present but empty does clear the family; only a missing one keeps the
    // default family.
    if (a.hasAttribute(QLatin1String("Font.Name")))
        o.font.family = text(a, "Font.Name");
    o.font.size = number(a, "Font.Size", o.font.size);
    // Style bits are 1 bold, 2 italic and 4 underline, so 5 gives bold and underline; a fractional
    // value is truncated first.
    const int style = int(number(a, "Font.Style", 0));
    o.font.bold = style & 1;
    o.font.italic = style & 2;
    o.font.underline = style & 4;
    o.hAlign = fromName(hAligns, a.value(QLatin1String("HAlign")), HAlign::Left);
    o.vAlign = fromName(vAligns, a.value(QLatin1String("VAlign")), VAlign::Top);
    o.wordWrap = flag(a, "WordWrap", true);
    // Both stretch modes mean autoHeight, but writeObject writes only smActualHeight, so
    // smMaxHeight becomes smActualHeight after a save.
    o.autoHeight = a.value(QLatin1String("StretchMode")) == u"smActualHeight" ||
                   a.value(QLatin1String("StretchMode")) == u"smMaxHeight";
    // Masking keeps the four side bits, so a Frame.Typ of 31 reads as 15.
    o.frame = int(number(a, "Frame.Typ", 0)) & FrameAll;
    o.frameWidth = number(a, "Frame.Width", 1);
    o.format.kind = fromName(formatKinds, a.value(QLatin1String("DisplayFormat.Kind")),
                             DisplayFormat::Kind::Auto);
    o.format.pattern = text(a, "DisplayFormat.FormatStr");
    o.fileLink = text(a, "FileLink");
    o.keepAspect = flag(a, "KeepAspectRatio", true);
    o.barcode = fromName(barcodeTypes, a.value(QLatin1String("BarType")), BarcodeType::Code128);
    o.showText = flag(a, "ShowText", true);
    return o;
}

Band readBand(BandType type, const QXmlStreamAttributes& a)
{
    Band b;
    b.type = type;
    b.name = text(a, "Name");
    b.height = number(a, "Height", b.height);
    b.dataSet = text(a, "DataSet");
    b.condition = text(a, "Condition");
    b.stretch = flag(a, "Stretched", false);
    b.reprintOnNewPage = flag(a, "ReprintOnNewPage", false);
    // Columns are kept within 1 to 20: 0 or a negative count reads as 1, and 50 reads as 20. A
    // negative column width reads as 0.
    b.columns = std::clamp(int(number(a, "Columns", 1)), 1, 20);
    b.columnWidth = std::max(0.0, number(a, "ColumnWidth", 0));
    return b;
}

Page readPage(const QXmlStreamAttributes& a)
{
    Page p;
    p.name = text(a, "Name");
    p.paperWidth = number(a, "PaperWidth", p.paperWidth);
    p.paperHeight = number(a, "PaperHeight", p.paperHeight);
    p.leftMargin = number(a, "LeftMargin", p.leftMargin);
    p.rightMargin = number(a, "RightMargin", p.rightMargin);
    p.topMargin = number(a, "TopMargin", p.topMargin);
    p.bottomMargin = number(a, "BottomMargin", p.bottomMargin);
    p.endlessHeight = flag(a, "EndlessHeight", false);
    return p;
}

QString num(double d)
{
    // Ten significant digits: 215.9 is written as "215.9", and a value that needs more digits is
    // rounded.
    return QString::number(d, 'g', 10);
}

QString boolText(bool b)
{
    return b ? QStringLiteral("True") : QStringLiteral("False");
}

void writeObject(QXmlStreamWriter& w, const ReportObject& o)
{
    w.writeStartElement(toName(objectElements, o.kind));
    w.writeAttribute("Name", o.name);
    w.writeAttribute("Left", num(o.left));
    w.writeAttribute("Top", num(o.top));
    w.writeAttribute("Width", num(o.width));
    w.writeAttribute("Height", num(o.height));
    // Text goes out for memos and bar codes only; font, alignment, wrap, frame sides and format go
    // out for memos only.
    if (o.kind == ObjectKind::Memo || o.kind == ObjectKind::Barcode)
        w.writeAttribute("Text", o.text);
    if (o.kind == ObjectKind::Memo) {
        w.writeAttribute("Font.Name", o.font.family);
        w.writeAttribute("Font.Size", num(o.font.size));
        w.writeAttribute("Font.Style",
                         QString::number((o.font.bold ? 1 : 0) | (o.font.italic ? 2 : 0) |
                                         (o.font.underline ? 4 : 0)));
        w.writeAttribute("HAlign", toName(hAligns, o.hAlign));
        w.writeAttribute("VAlign", toName(vAligns, o.vAlign));
        w.writeAttribute("WordWrap", boolText(o.wordWrap));
        // No frame is left out; the reader's default is 0.
        if (o.frame != 0)
            w.writeAttribute("Frame.Typ", QString::number(o.frame));
        // An Auto format is left out together with its pattern, so a pattern kept with Auto is
        // lost on save.
        if (o.format.kind != DisplayFormat::Kind::Auto) {
            w.writeAttribute("DisplayFormat.Kind", toName(formatKinds, o.format.kind));
            w.writeAttribute("DisplayFormat.FormatStr", o.format.pattern);
        }
    }
    // Lines and rectangles always get Frame.Width, memos only when it differs from the reader's
    // default of 1, and pictures and bar codes never.
    if (o.kind != ObjectKind::Picture && o.kind != ObjectKind::Barcode &&
        (o.frameWidth != 1 || o.kind != ObjectKind::Memo))
        w.writeAttribute("Frame.Width", num(o.frameWidth));
    if (o.autoHeight && (o.kind == ObjectKind::Memo || o.kind == ObjectKind::Picture))
        w.writeAttribute("StretchMode", "smActualHeight");
    if (o.kind == ObjectKind::Picture) {
        w.writeAttribute("FileLink", o.fileLink);
        w.writeAttribute("KeepAspectRatio", boolText(o.keepAspect));
    }
    if (o.kind == ObjectKind::Barcode) {
        w.writeAttribute("BarType", toName(barcodeTypes, o.barcode));
        w.writeAttribute("ShowText", boolText(o.showText));
    }
    w.writeEndElement();
}

void writeBand(QXmlStreamWriter& w, const Band& b)
{
    w.writeStartElement(toName(bandElements, b.type));
    w.writeAttribute("Name", b.name);
    w.writeAttribute("Height", num(b.height));
    if (b.type == BandType::MasterData)
        w.writeAttribute("DataSet", b.dataSet);
    if (b.type == BandType::GroupHeader)
        w.writeAttribute("Condition", b.condition);
    if (b.stretch)
        w.writeAttribute("Stretched", "True");
    if (b.reprintOnNewPage)
        w.writeAttribute("ReprintOnNewPage", "True");
    // Columns are written only for multi-column master data; the reader then takes 1 and a column
    // width of 0.
    if (b.type == BandType::MasterData && b.columns > 1) {
        w.writeAttribute("Columns", QString::number(b.columns));
        w.writeAttribute("ColumnWidth", num(b.columnWidth));
    }
    for (const ReportObject& o : b.objects)
        writeObject(w, o);
    w.writeEndElement();
}

} // namespace

// The page and band pointers are set again right after each push_back that could move the vectors
// they point into, and they are cleared when their end tag arrives, so elements after a closed
// page or band attach to nothing.
TemplateFile::ReadResult TemplateFile::parse(const QByteArray& xml)
{
    ReadResult result;
    Template& t = result.report;
    QXmlStreamReader r(xml);
    bool sawReport = false;
    Page* page = nullptr;
    Band* band = nullptr;
    while (!r.atEnd()) {
        const auto token = r.readNext();
        if (token == QXmlStreamReader::EndElement) {
            const QStringView n = r.name();
            if (n == u"TfrxReportPage")
                page = nullptr;
            else if (band != nullptr && isBandElement(n))
                band = nullptr;
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        const QStringView n = r.name();
        const QXmlStreamAttributes a = r.attributes();
        if (n == u"TfrxReport") {
            sawReport = true;
            t.name = text(a, "Name");
        } else if (n == u"item" && page == nullptr) {
            t.variables.push_back({text(a, "Name"), text(a, "Value")});
        } else if (n == u"TfrxReportPage") {
            t.pages.push_back(readPage(a));
            page = &t.pages.back();
            band = nullptr;
        } else if (page != nullptr && band == nullptr) {
            for (const auto& [type, element] : bandElements)
                if (n == QLatin1String(element)) {
                    page->bands.push_back(readBand(type, a));
                    band = &page->bands.back();
                }
        } else if (band != nullptr) {
            for (const auto& [kind, element] : objectElements)
                if (n == QLatin1String(element))
                    band->objects.push_back(readObject(kind, a));
        }
    }
    // An XML error takes precedence over a missing root. A well-formed file with no TfrxReport
    // element is refused.
    if (r.hasError())
        result.error = QStringLiteral("Plantilla dañada (línea %1): %2")
                           .arg(r.lineNumber())
                           .arg(r.errorString());
    else if (!sawReport)
        result.error = QStringLiteral("El archivo no es una plantilla de reporte");
    // On any error the partly built template is dropped, so callers see either a full template or
    // an empty one.
    if (!result.ok())
        result.report = Template();
    return result;
}

TemplateFile::ReadResult TemplateFile::read(const QString& path)
{
    // A pipe or a device named like a template must not hang the program.
    const core::LocalFiles::Read file = core::LocalFiles::readRegular(path, MaxBytes);
    if (!file.ok()) {
        ReadResult r;
        r.error = QStringLiteral("No se pudo abrir la plantilla: %1").arg(file.error);
        return r;
    }
    return parse(file.data);
}

QByteArray TemplateFile::serialize(const Template& report)
{
    QByteArray out;
    QXmlStreamWriter w(&out);
    // Every template gets the same shape: the root with Version "1", a Variables element even when
    // empty, then each page with its bands and objects.
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(2);
    w.writeStartDocument();
    w.writeStartElement("TfrxReport");
    w.writeAttribute("Version", "1");
    w.writeAttribute("Name", report.name);
    w.writeStartElement("Variables");
    for (const Variable& v : report.variables) {
        w.writeStartElement("item");
        w.writeAttribute("Name", v.name);
        // Only a variable's text is written, so a money variable reloads as plain text with no
        // amount.
        w.writeAttribute("Value", v.value);
        w.writeEndElement();
    }
    w.writeEndElement();
    for (const Page& p : report.pages) {
        w.writeStartElement("TfrxReportPage");
        w.writeAttribute("Name", p.name);
        w.writeAttribute("PaperWidth", num(p.paperWidth));
        w.writeAttribute("PaperHeight", num(p.paperHeight));
        w.writeAttribute("LeftMargin", num(p.leftMargin));
        w.writeAttribute("RightMargin", num(p.rightMargin));
        w.writeAttribute("TopMargin", num(p.topMargin));
        w.writeAttribute("BottomMargin", num(p.bottomMargin));
        if (p.endlessHeight)
            w.writeAttribute("EndlessHeight", "True");
        for (const Band& b : p.bands)
            writeBand(w, b);
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

// Returns an empty string on success and a message otherwise. QSaveFile writes to a temporary file
// and replaces the target only on commit, so a failed save leaves the old file in place.
QString TemplateFile::write(const Template& report, const QString& path)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return QStringLiteral("No se pudo guardar %1: %2").arg(path, f.errorString());
    f.write(serialize(report));
    if (!f.commit())
        return QStringLiteral("No se pudo guardar %1: %2").arg(path, f.errorString());
    // Runs only after a commit that succeeded, so the path now names the new file.
    core::LocalFiles::makePrivateFile(path);
    return {};
}

} // namespace nopalia::reports
