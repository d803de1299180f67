#include "reports/ReportExport.h"

#include "reports/ReportPainter.h"
#include "reports/ZipWriter.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace nopalia::reports {

namespace {

QString saveBytes(const QByteArray& bytes, const QString& path)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        return QStringLiteral("No se pudo guardar %1: %2").arg(path, f.errorString());
    return {};
}

QString pngPath(const QString& path, std::size_t page)
{
    if (page == 0)
        return path;
    const QFileInfo info(path);
    return info.dir().filePath(
        QStringLiteral("%1_%2.%3").arg(info.completeBaseName()).arg(page + 1).arg(info.suffix()));
}

QByteArray pngBytes(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QString csvField(const QString& text)
{
    QString t = text;
    if (t.contains(u',') || t.contains(u'"') || t.contains(u'\n')) {
        t.replace(u'"', QStringLiteral("\"\""));
        return u'"' + t + u'"';
    }
    return t;
}

QString columnName(int index)
{
    QString name;
    for (int n = index + 1; n > 0; n = (n - 1) / 26)
        name.prepend(QChar(u'A' + (n - 1) % 26));
    return name;
}

QString xmlText(const QString& text)
{
    return text.toHtmlEscaped();
}

} // namespace

const QList<ReportExport::Format>& ReportExport::all()
{
    static const QList<Format> formats = {Format::Pdf, Format::Png,  Format::Html,
                                          Format::Csv, Format::Text, Format::Xlsx};
    return formats;
}

QString ReportExport::filter(Format format)
{
    switch (format) {
    case Format::Pdf:
        return QStringLiteral("PDF (*.pdf)");
    case Format::Png:
        return QStringLiteral("Imagen PNG (*.png)");
    case Format::Html:
        return QStringLiteral("Página HTML (*.html)");
    case Format::Csv:
        return QStringLiteral("CSV (*.csv)");
    case Format::Text:
        return QStringLiteral("Texto (*.txt)");
    case Format::Xlsx:
        return QStringLiteral("Hoja de cálculo Excel (*.xlsx)");
    }
    return {};
}

QString ReportExport::suffix(Format format)
{
    switch (format) {
    case Format::Pdf:
        return QStringLiteral("pdf");
    case Format::Png:
        return QStringLiteral("png");
    case Format::Html:
        return QStringLiteral("html");
    case Format::Csv:
        return QStringLiteral("csv");
    case Format::Text:
        return QStringLiteral("txt");
    case Format::Xlsx:
        return QStringLiteral("xlsx");
    }
    return {};
}

QString ReportExport::write(const PreparedReport& report, Format format, const QString& path)
{
    switch (format) {
    case Format::Pdf:
        return ReportPainter::writePdf(report, path);
    case Format::Png:
        for (std::size_t i = 0; i < report.pages.size(); ++i) {
            const QString file = pngPath(path, i);
            if (!ReportPainter::image(report.pages[i], 150).save(file, "PNG"))
                return QStringLiteral("No se pudo guardar %1").arg(file);
        }
        return report.pages.empty() ? QStringLiteral("El reporte no tiene páginas") : QString();
    case Format::Html:
        return saveBytes(html(report), path);
    case Format::Csv:
        return saveBytes(csv(report), path);
    case Format::Text:
        return saveBytes(report.plainText().toUtf8(), path);
    case Format::Xlsx:
        return saveBytes(xlsx(report), path);
    }
    return {};
}

QByteArray ReportExport::html(const PreparedReport& report)
{
    QString out =
        QStringLiteral(
            "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>%1</title>\n"
            "<style>body{background:#888;margin:0;padding:12px}"
            ".page{position:relative;background:#fff;margin:0 auto 12px auto;overflow:hidden}"
            ".o{position:absolute;box-sizing:border-box;overflow:hidden;padding:1px 2px;"
            "white-space:pre-wrap}</style></head><body>\n")
            .arg(xmlText(report.name));
    for (const PreparedPage& page : report.pages) {
        const QSizeF size = page.sizeUnits();
        out += QStringLiteral("<div class=\"page\" style=\"width:%1px;height:%2px\">\n")
                   .arg(size.width(), 0, 'f', 1)
                   .arg(size.height(), 0, 'f', 1);
        for (const PreparedItem& item : page.items) {
            const QString box = QStringLiteral("left:%1px;top:%2px;width:%3px;height:%4px;")
                                    .arg(item.rect.left(), 0, 'f', 1)
                                    .arg(item.rect.top(), 0, 'f', 1)
                                    .arg(item.rect.width(), 0, 'f', 1)
                                    .arg(item.rect.height(), 0, 'f', 1);
            switch (item.kind) {
            case ObjectKind::Memo: {
                QString style = box + QStringLiteral("font-family:'%1';font-size:%2pt;")
                                          .arg(item.font.family)
                                          .arg(item.font.size);
                if (item.font.bold)
                    style += QStringLiteral("font-weight:bold;");
                if (item.font.italic)
                    style += QStringLiteral("font-style:italic;");
                style += QStringLiteral("text-align:%1;")
                             .arg(item.hAlign == HAlign::Center    ? "center"
                                  : item.hAlign == HAlign::Right   ? "right"
                                  : item.hAlign == HAlign::Justify ? "justify"
                                                                   : "left");
                const QString border = QStringLiteral("%1px solid #000;").arg(item.frameWidth);
                if (item.frame & FrameLeft)
                    style += QStringLiteral("border-left:") + border;
                if (item.frame & FrameRight)
                    style += QStringLiteral("border-right:") + border;
                if (item.frame & FrameTop)
                    style += QStringLiteral("border-top:") + border;
                if (item.frame & FrameBottom)
                    style += QStringLiteral("border-bottom:") + border;
                out += QStringLiteral("<div class=\"o\" style=\"%1\">%2</div>\n")
                           .arg(style, xmlText(item.text));
                break;
            }
            case ObjectKind::Line:
            case ObjectKind::Rectangle:
            case ObjectKind::Picture:
            case ObjectKind::Barcode: {
                // Drawn objects travel as pictures of themselves.
                PreparedPage alone;
                alone.widthMm = item.rect.width() / UnitsPerMm + 0.5;
                alone.heightMm = item.rect.height() / UnitsPerMm + 0.5;
                PreparedItem moved = item;
                moved.rect.moveTopLeft(QPointF(0, 0));
                alone.items.push_back(moved);
                out +=
                    QStringLiteral(
                        "<img style=\"position:absolute;%1\" src=\"data:image/png;base64,%2\">\n")
                        .arg(box, QString::fromLatin1(
                                      pngBytes(ReportPainter::image(alone, 192)).toBase64()));
                break;
            }
            }
        }
        out += QStringLiteral("</div>\n");
    }
    out += QStringLiteral("</body></html>\n");
    return out.toUtf8();
}

QByteArray ReportExport::csv(const PreparedReport& report)
{
    QStringList lines;
    for (const PreparedPage& page : report.pages)
        for (const auto& row : page.textRows()) {
            QStringList cells;
            for (const PreparedItem* item : row)
                cells << csvField(item->text);
            lines << cells.join(u',');
        }
    return (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
}

QByteArray ReportExport::xlsx(const PreparedReport& report)
{
    QString sheet = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
        "<sheetData>");
    int r = 0;
    for (const PreparedPage& page : report.pages)
        for (const auto& row : page.textRows()) {
            ++r;
            sheet += QStringLiteral("<row r=\"%1\">").arg(r);
            int c = 0;
            for (const PreparedItem* item : row) {
                sheet +=
                    QStringLiteral("<c r=\"%1%2\" t=\"inlineStr\"><is><t xml:space=\"preserve\">"
                                   "%3</t></is></c>")
                        .arg(columnName(c++))
                        .arg(r)
                        .arg(xmlText(item->text));
            }
            sheet += QStringLiteral("</row>");
        }
    sheet += QStringLiteral("</sheetData></worksheet>");

    ZipWriter zip;
    zip.add(QStringLiteral("[Content_Types].xml"),
            "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
            "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
            "<Default Extension=\"rels\" "
            "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
            "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
            "<Override PartName=\"/xl/workbook.xml\" "
            "ContentType=\"application/"
            "vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
            "<Override PartName=\"/xl/worksheets/sheet1.xml\" "
            "ContentType=\"application/"
            "vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
            "</Types>");
    zip.add(QStringLiteral("_rels/.rels"),
            "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
            "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
            "<Relationship Id=\"rId1\" "
            "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
            "officeDocument\" "
            "Target=\"xl/workbook.xml\"/></Relationships>");
    zip.add(QStringLiteral("xl/workbook.xml"),
            "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
            "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
            "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
            "<sheets><sheet name=\"Reporte\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>");
    zip.add(
        QStringLiteral("xl/_rels/workbook.xml.rels"),
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
        "Target=\"worksheets/sheet1.xml\"/></Relationships>");
    zip.add(QStringLiteral("xl/worksheets/sheet1.xml"), sheet.toUtf8());
    return zip.archive();
}

} // namespace nopalia::reports
