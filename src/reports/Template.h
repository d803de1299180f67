#pragma once

#include "core/Money.h"

#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace nopalia::reports {

// Lengths inside a page are in template units: pixels at 96 per inch, as the
// band-report format keeps them; paper sizes and margins are millimetres.
constexpr double UnitsPerInch = 96.0;
constexpr double UnitsPerMm = UnitsPerInch / 25.4;

enum class BandType
{
    ReportTitle,
    PageHeader,
    MasterHeader,
    GroupHeader,
    MasterData,
    GroupFooter,
    MasterFooter,
    ReportSummary,
    PageFooter
};

enum class ObjectKind
{
    Memo,
    Line,
    Rectangle,
    Picture,
    Barcode
};

enum class HAlign
{
    Left,
    Center,
    Right,
    Justify
};

enum class VAlign
{
    Top,
    Center,
    Bottom
};

enum class BarcodeType
{
    Code128,
    Ean13, // a retail code: EAN-8, UPC-A or EAN-13 by its length, else Code 128
    Qr,
    Code128B // Code 128 kept in code set B: the labels' own choice
};

// Sides of a memo's frame, as bits.
enum FrameSide : int
{
    FrameLeft = 1,
    FrameRight = 2,
    FrameTop = 4,
    FrameBottom = 8,
    FrameAll = 15
};

struct FontSpec
{
    QString family = QStringLiteral("DejaVu Sans");
    double size = 9; // points
    bool bold = false;
    bool italic = false;
    bool underline = false;

    bool operator==(const FontSpec&) const = default;
};

// How the values of a memo's [expressions] become text.
struct DisplayFormat
{
    enum class Kind
    {
        Auto,     // money in the workstation's currency, other values as they are
        Numeric,  // FormatFloat pattern ("#,##0.00")
        Currency, // the workstation's currency, whatever the value
        DateTime, // FormatDateTime pattern ("dd/mm/yyyy")
        Text      // as plain text, money without symbol
    };
    Kind kind = Kind::Auto;
    QString pattern;

    bool operator==(const DisplayFormat&) const = default;
};

// One object of a band. Which fields matter depends on `kind`.
struct ReportObject
{
    ObjectKind kind = ObjectKind::Memo;
    QString name;
    double left = 0;
    double top = 0;
    double width = 100;
    double height = 18;

    // Memo: text with [expressions]. Bar code: the data, with [expressions].
    QString text;
    FontSpec font;
    HAlign hAlign = HAlign::Left;
    VAlign vAlign = VAlign::Top;
    bool wordWrap = true;
    bool autoHeight = false; // grows to fit its text; the band grows with it
    int frame = 0;           // FrameSide bits
    double frameWidth = 1;   // also the width of lines and rectangles
    DisplayFormat format;

    // Picture: a file path, or an [expression] giving one (a setting, a column).
    QString fileLink;
    bool keepAspect = true;

    // Bar code.
    BarcodeType barcode = BarcodeType::Code128;
    bool showText = true;

    bool operator==(const ReportObject&) const = default;
};

struct Band
{
    BandType type = BandType::MasterData;
    QString name;
    double height = 20;
    QString dataSet;               // master data: the dataset it walks
    QString condition;             // group header: the expression that starts a new group
    bool stretch = false;          // grows with its auto-height memos
    bool reprintOnNewPage = false; // master and group headers
    // Master data: rows laid side by side, `columns` across, each column
    // `columnWidth` units wide (label sheets); 1 is one row per line.
    int columns = 1;
    double columnWidth = 0;
    std::vector<ReportObject> objects;

    bool operator==(const Band&) const = default;
};

struct Page
{
    QString name = QStringLiteral("Page1");
    double paperWidth = 215.9; // Letter
    double paperHeight = 279.4;
    double leftMargin = 10;
    double rightMargin = 10;
    double topMargin = 10;
    double bottomMargin = 10;
    // Roll paper: one page as long as its content.
    bool endlessHeight = false;
    std::vector<Band> bands;

    double contentWidth() const { return (paperWidth - leftMargin - rightMargin) * UnitsPerMm; }
    bool operator==(const Page&) const = default;
};

// A named value handed to the template by the screen that prints it. An
// amount (a cut's expected cash, its difference) keeps its core::Money, so
// expressions sum it exactly and memos show it in the workstation's
// currency; `value` then holds its plain text.
struct Variable
{
    Variable() = default;
    Variable(QString variableName, QString text)
        : name(std::move(variableName)), value(std::move(text))
    {}
    static Variable money(const QString& variableName, core::Money m)
    {
        Variable v(variableName, m.toPlainString(4));
        v.amount = m;
        return v;
    }

    QString name;
    QString value;
    std::optional<core::Money> amount;

    bool operator==(const Variable&) const = default;
};

// A report template: the read-only pattern that layout copies onto pages.
struct Template
{
    QString name;
    std::vector<Variable> variables;
    std::vector<Page> pages;

    bool isEmpty() const { return pages.empty(); }
    // Creates the variable when missing, replaces its value when present
    // (names compared without regard to case).
    void setVariable(const QString& variableName, const QString& value);
    void setVariable(const Variable& variable);
    const Band* findBand(const QString& bandName) const;
    // A name of the form <prefix><n> not used by any band or object yet.
    QString freeName(const QString& prefix) const;

    bool operator==(const Template&) const = default;
};

QString bandTypeCaption(BandType type);

} // namespace nopalia::reports
