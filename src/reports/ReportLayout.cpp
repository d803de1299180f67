/*
 * Lays a report template out into prepared pages. Each page's bands are sorted into title, page
 * header, page footer, summary and sections built around each master data band; each row of a
 * section's dataset is then placed with its group headers and footers, starting a new page when a
 * band does not fit. Run is also the evaluator's scope, so fields, Page#, Line# and aggregates
 * read the current row, row range and page count it keeps while placing. When any object text
 * names TotalPages the layout runs twice, first to count pages; an ObjectError from either pass
 * ends with an empty report and its message.
 */
#include "reports/ReportLayout.h"

#include "reports/ReportFonts.h"
#include "reports/ValueText.h"

#include "core/LocalFiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <limits>

namespace nopalia::reports {

namespace {

// A bad expression, tied to the object that holds it.
struct ObjectError
{
    QString message;
};

// A master data band with the bands that belong to it.
struct Section
{
    const Band* master = nullptr;
    const Band* header = nullptr;
    const Band* footer = nullptr;
    std::vector<const Band*> groupHeaders; // outermost first
    std::vector<const Band*> groupFooters; // innermost first, as they stand
    // Levels count from the outermost group, and footers are stored innermost first, so level l
    // maps to index n-1-l. With headers A (outer) and B and footers [B', A'], level 0 gives A' and
    // level 1 gives B'; a level without a matching footer gives nullptr.
    const Band* footerOfGroup(std::size_t level) const
    {
        const std::size_t n = groupHeaders.size();
        const std::size_t i = n - 1 - level;
        return i < groupFooters.size() ? groupFooters[i] : nullptr;
    }
};

// Half-open row range [from, to); it is empty when to <= from.
struct Range
{
    int from = 0;
    int to = 0;
};

// One layout pass, and the scope the evaluator queries while bands are built; it keeps references
// to the template, datasets, evaluator, limits and clock, which must outlive it.
class Run final : public ExpressionScope
{
public:
    Run(const Template& pattern, const Datasets& datasets, ExpressionEvaluator& evaluator,
        const QString& pictureFolder, int totalPages, const ReportLayout::Limits& limits,
        const QElapsedTimer& clock)
        : m_pattern(pattern), m_datasets(datasets), m_evaluator(evaluator),
          m_pictureFolder(pictureFolder), m_totalPages(totalPages), m_limits(limits), m_clock(clock)
    {}

    PreparedReport run()
    {
        m_out.name = m_pattern.name;
        for (const Page& page : m_pattern.pages)
            runPage(page);
        return std::move(m_out);
    }

    // A dataset name that matches none gives no value; a dataset with rows but without the column
    // is an error, while an empty dataset accepts any column. The row read is the one m_rowOf
    // holds for the dataset, 0 if none is set.
    std::optional<QVariant> field(const QString& dataset, const QString& column) const override
    {
        const Dataset* d = findDataset(dataset);
        if (d == nullptr)
            return std::nullopt;
        if (d->rowCount() > 0 && !d->hasColumn(column))
            throw ExpressionError(
                QStringLiteral("No existe la columna \"%1\" en %2").arg(column, dataset));
        return d->value(m_rowOf.value(dataset.toLower(), 0), column);
    }

    // Page# is the number of pages begun so far, which is the current page's number; TotalPages is
    // 0 during the counting pass. Template variables match regardless of case, and an amount takes
    // precedence over the plain value.
    std::optional<QVariant> variable(const QString& name) const override
    {
        if (name.compare(u"Page#", Qt::CaseInsensitive) == 0 ||
            name.compare(u"Page", Qt::CaseInsensitive) == 0)
            return qint64(m_out.pages.size());
        if (name.compare(u"TotalPages#", Qt::CaseInsensitive) == 0 ||
            name.compare(u"TotalPages", Qt::CaseInsensitive) == 0)
            return qint64(m_totalPages);
        if (name.compare(u"Line#", Qt::CaseInsensitive) == 0 ||
            name.compare(u"Line", Qt::CaseInsensitive) == 0)
            return qint64(m_line);
        for (const Variable& v : m_pattern.variables)
            if (v.name.compare(name, Qt::CaseInsensitive) == 0)
                return v.amount ? QVariant::fromValue(*v.amount) : QVariant(v.value);
        return std::nullopt;
    }

    // Without a band name the aggregate covers the master being placed, or the first master of the
    // template. The rows depend on where it is evaluated: in the page footer, that band's rows
    // placed on this page; for the active master, m_scope (the whole dataset, the open group or
    // the rows so far); otherwise every row.
    QVariant aggregate(AggregateKind kind, const ExprNode* argument, const QString& bandName,
                       ExpressionEvaluator& evaluator) override
    {
        const Band* band = nullptr;
        if (bandName.isEmpty()) {
            band = m_activeMaster != nullptr ? m_activeMaster : firstMaster();
        } else {
            band = m_pattern.findBand(bandName);
            if (band == nullptr || band->type != BandType::MasterData)
                throw ExpressionError(
                    QStringLiteral("No existe la banda de datos \"%1\"").arg(bandName));
        }
        if (band == nullptr)
            throw ExpressionError(QStringLiteral("El reporte no tiene banda de datos"));
        Range range;
        if (m_inPageFooter)
            range = m_pageRows.value(band);
        else if (band == m_activeMaster)
            range = m_scope;
        else
            range = {0, rowCount(*band)};

        // Count evaluates nothing: it counts rows, including those whose value would be null.
        if (kind == AggregateKind::Count)
            return qint64(qMax(0, range.to - range.from));

        const QString key = band->dataSet.toLower();
        // The dataset's current row is moved through the range and restored afterwards, so the
        // band being built keeps reading its own row.
        const int saved = m_rowOf.value(key, 0);
        QVariant result;
        bool anyMoney = false;
        bool allWhole = true;
        int counted = 0;
        core::Money moneySum;
        double doubleSum = 0;
        qint64 wholeSum = 0;
        QVariant best;
        for (int r = range.from; r < range.to; ++r) {
            m_rowOf[key] = r;
            // Time is checked on every 1024th evaluation, when the low ten bits of m_steps are
            // zero.
            if ((++m_steps & 1023) == 0)
                checkTime();
            const QVariant v = evaluator.evaluate(*argument, *this);
            // Null values are neither summed nor counted, so Avg divides only by non-null rows.
            if (v.isNull())
                continue;
            ++counted;
            if (kind == AggregateKind::Min || kind == AggregateKind::Max) {
                // Amounts are compared exactly, other numbers as numbers.
                const bool exact = value::isMoney(v) || value::isMoney(best);
                const bool better =
                    best.isNull() ||
                    (exact ? (kind == AggregateKind::Min ? value::toMoney(v) < value::toMoney(best)
                                                         : value::toMoney(v) > value::toMoney(best))
                           : (kind == AggregateKind::Min
                                  ? value::toDouble(v) < value::toDouble(best)
                                  : value::toDouble(v) > value::toDouble(best)));
                if (better)
                    best = v;
                continue;
            }
            // Every value feeds all three sums; once the loop is done, whether any amount appeared
            // or every value was whole picks which sum is returned. Whole sums that leave qint64
            // fail instead of wrapping.
            anyMoney = anyMoney || value::isMoney(v);
            allWhole = allWhole && value::isWhole(v);
            moneySum += value::toMoney(v);
            doubleSum += value::toDouble(v);
            if (value::isWhole(v) && __builtin_add_overflow(wholeSum, v.toLongLong(), &wholeSum))
                throw ExpressionError(
                    QStringLiteral("La suma no cabe en un número entero (pasa de %1)")
                        .arg(std::numeric_limits<qint64>::max()));
        }
        m_rowOf[key] = saved;
        if (kind == AggregateKind::Min || kind == AggregateKind::Max)
            return best;
        if (kind == AggregateKind::Avg) {
            // Avg over no non-null value is 0; with any amount it divides the money sum, otherwise
            // the floating sum.
            if (counted == 0)
                return qint64(0);
            if (anyMoney)
                return QVariant::fromValue(moneySum.dividedBy(counted));
            return doubleSum / counted;
        }
        // Over no values the sum is the integer 0, unless its argument is a money column.
        if (anyMoney || (counted == 0 && sumsMoneyColumn(*argument)))
            return QVariant::fromValue(moneySum);
        if (allWhole)
            return wholeSum;
        return doubleSum;
    }

    // A sum over no rows of a money column is still an amount ("$0.00").
    bool sumsMoneyColumn(const ExprNode& argument) const
    {
        if (argument.kind != ExprNode::Kind::Field)
            return false;
        const Dataset* d = findDataset(argument.name);
        return d != nullptr && d->isMoney(argument.column);
    }

private:
    struct Instance
    {
        std::vector<PreparedItem> items;
        double height = 0;
    };

    const Dataset* findDataset(const QString& name) const
    {
        for (const Dataset& d : m_datasets)
            if (d.name().compare(name, Qt::CaseInsensitive) == 0)
                return &d;
        return nullptr;
    }

    // A master with no dataset runs once, as a single row; a dataset name that matches none gives
    // no rows, so its section is skipped.
    int rowCount(const Band& master) const
    {
        if (master.dataSet.isEmpty())
            return 1;
        const Dataset* d = findDataset(master.dataSet);
        return d == nullptr ? 0 : d->rowCount();
    }

    const Band* firstMaster() const
    {
        for (const Page& p : m_pattern.pages)
            for (const Band& b : p.bands)
                if (b.type == BandType::MasterData)
                    return &b;
        return nullptr;
    }

    double units(double mm) const { return mm * UnitsPerMm; }

    // Headers and group headers wait in pending until the next master data band closes them into a
    // section; group footers and master footers attach to the last closed section and are dropped
    // when none precedes them. A later title, page header, page footer or summary replaces an
    // earlier one.
    void runPage(const Page& page)
    {
        m_page = &page;
        m_title = m_pageHeader = m_pageFooter = m_summary = nullptr;
        std::vector<Section> sections;
        Section pending;
        Section* last = nullptr;
        for (const Band& b : page.bands) {
            switch (b.type) {
            case BandType::ReportTitle:
                m_title = &b;
                break;
            case BandType::PageHeader:
                m_pageHeader = &b;
                break;
            case BandType::PageFooter:
                m_pageFooter = &b;
                break;
            case BandType::ReportSummary:
                m_summary = &b;
                break;
            case BandType::MasterHeader:
                pending.header = &b;
                break;
            case BandType::GroupHeader:
                pending.groupHeaders.push_back(&b);
                break;
            case BandType::MasterData:
                pending.master = &b;
                sections.push_back(pending);
                pending = Section();
                // Reset after every push_back, since growing the vector may move its elements.
                last = &sections.back();
                break;
            case BandType::GroupFooter:
                if (last != nullptr)
                    last->groupFooters.push_back(&b);
                break;
            case BandType::MasterFooter:
                if (last != nullptr)
                    last->footer = &b;
                break;
            }
        }

        startPage();
        if (m_title != nullptr)
            place(*m_title);
        for (const Section& s : sections)
            runSection(s);
        // Cleared so summary aggregates without a band name fall back to the first master and all
        // its rows.
        m_activeMaster = nullptr;
        m_section = nullptr;
        if (m_summary != nullptr)
            place(*m_summary);
        finishPage();
        m_page = nullptr;
    }

    void runSection(const Section& s)
    {
        const int n = rowCount(*s.master);
        // An empty dataset prints nothing of its section, not even its header or footer.
        if (n == 0)
            return;
        const QString key = s.master->dataSet.toLower();
        m_section = &s;
        m_activeMaster = s.master;
        m_headerPrinted = false;

        // Group keys of every row, outermost level first.
        const std::size_t levels = s.groupHeaders.size();
        // All group keys are computed before anything is placed, so each group's end row is known
        // when its header prints and aggregates there cover the whole group.
        std::vector<QStringList> keys(static_cast<std::size_t>(n));
        for (int r = 0; r < n; ++r) {
            m_rowOf[key] = r;
            for (std::size_t l = 0; l < levels; ++l)
                keys[std::size_t(r)] << groupKey(*s.groupHeaders[l]);
        }
        // Returns the row after the group at `level` that starts at `from`: the first later row
        // whose key differs at that level or any outer one. With keys [A,x],[A,x],[A,y],[B,y],
        // level 0 from row 0 ends at 3, level 1 from row 0 at 2 and from row 2 at 3. Groups are
        // runs of equal consecutive keys; rows are not sorted.
        auto groupEnd = [&](int from, std::size_t level) {
            int r = from + 1;
            while (r < n) {
                bool same = true;
                for (std::size_t l = 0; l <= level; ++l)
                    same = same && keys[std::size_t(r)][int(l)] == keys[std::size_t(from)][int(l)];
                if (!same)
                    break;
                ++r;
            }
            return r;
        };

        m_rowOf[key] = 0;
        if (s.header != nullptr) {
            m_scope = {0, n};
            place(*s.header);
            m_headerPrinted = true;
        }
        std::vector<Range> open(levels);
        for (int r = 0; r < n; ++r) {
            m_rowOf[key] = r;
            for (std::size_t l = 0; l < levels; ++l) {
                // A group opens at row 0 or once the row passes the open group's end; an inner
                // group never outlasts its outer one, so opening an outer level also opens every
                // inner level.
                if (r == 0 || r >= open[l].to) {
                    open[l] = {r, groupEnd(r, l)};
                    m_scope = open[l];
                    place(*s.groupHeaders[l]);
                }
            }
            // The master band sees rows from the start of the innermost group (or row 0) up to
            // this row, so sums in it are running totals.
            m_scope = {levels > 0 ? open[levels - 1].from : 0, r + 1};
            m_line = r + 1;
            placeInColumns(*s.master);
            // Recorded after placing, since a page break inside placeInColumns clears m_pageRows;
            // an empty entry starts at this row, otherwise it grows by one.
            auto& pageRange = m_pageRows[s.master];
            if (pageRange.to <= pageRange.from)
                pageRange = {r, r + 1};
            else
                pageRange.to = r + 1;
            // Footers close innermost first, each only on its group's last row and with the
            // group's range as scope.
            for (std::size_t l = levels; l-- > 0;) {
                if (r + 1 == open[l].to) {
                    if (const Band* footer = s.footerOfGroup(l)) {
                        m_scope = open[l];
                        place(*footer);
                    }
                }
            }
        }
        // A partly filled column line must still move m_y below it before the footer.
        closeColumnRow();
        m_line = 0;
        if (s.footer != nullptr) {
            m_scope = {0, n};
            place(*s.footer);
        }
        m_rowOf[key] = 0;
        m_section = nullptr;
        m_activeMaster = nullptr;
    }

    QString groupKey(const Band& groupHeader)
    {
        // A header without a condition gives every row the same empty key, so it forms one group
        // over the whole section.
        if (groupHeader.condition.trimmed().isEmpty())
            return {};
        try {
            return value::toText(m_evaluator.evaluate(groupHeader.condition, *this),
                                 m_evaluator.locale());
        } catch (const ExpressionError& e) {
            throw ObjectError{QStringLiteral("Error en la condición del grupo %1: %2\nTexto: %3")
                                  .arg(groupHeader.name, e.message(), groupHeader.condition)};
        }
    }

    double pageHeightUnits() const { return units(m_page->paperHeight); }
    // Lowest y a band may reach: paper height less the bottom margin and the page footer's design
    // height.
    double bottomLimit() const
    {
        const double footer = m_pageFooter != nullptr ? m_pageFooter->height : 0;
        return pageHeightUnits() - units(m_page->bottomMargin) - footer;
    }

    void checkTime() const
    {
        // The clock is shared by both passes, so the limit bounds the whole run.
        if (m_clock.elapsed() > m_limits.maxMilliseconds)
            throw ObjectError{
                QStringLiteral("El reporte tardó más de %1 segundos en prepararse y se detuvo")
                    .arg(m_limits.maxMilliseconds / 1000)};
    }

    void startPage()
    {
        // Checked before a page is added, so at most maxPages pages are made.
        if (int(m_out.pages.size()) >= m_limits.maxPages)
            throw ObjectError{
                QStringLiteral("El reporte pasa de %1 páginas y se detuvo").arg(m_limits.maxPages)};
        checkTime();
        PreparedPage p;
        p.widthMm = m_page->paperWidth;
        p.heightMm = m_page->paperHeight;
        m_out.pages.push_back(std::move(p));
        m_y = units(m_page->topMargin);
        m_pageRows.clear();
        // The page header goes on every page, except that on the first page with a title place
        // adds it below the title instead.
        if (m_pageHeader != nullptr && (m_out.pages.size() > 1 || m_title == nullptr))
            append(build(*m_pageHeader));
    }

    void finishPage()
    {
        if (m_pageFooter != nullptr) {
            // Set while the footer is built so its aggregates cover only the rows placed on this
            // page.
            m_inPageFooter = true;
            const Instance footer = build(*m_pageFooter);
            m_inPageFooter = false;
            // On fixed pages the footer sits on the bottom margin; on endless pages it follows the
            // content, and the page height becomes the last y plus the bottom margin, in
            // millimetres.
            if (!m_page->endlessHeight)
                m_y = pageHeightUnits() - units(m_page->bottomMargin) - footer.height;
            append(footer);
        }
        if (m_page->endlessHeight)
            m_out.pages.back().heightMm = (m_y + units(m_page->bottomMargin)) / UnitsPerMm;
    }

    void newPage()
    {
        finishPage();
        startPage();
        if (m_section != nullptr) {
            // The section header repeats only when the band asks for it and was printed at the
            // section's start; m_scope is restored so the band that caused the break keeps its
            // rows.
            const Range saved = m_scope;
            if (m_section->header != nullptr && m_section->header->reprintOnNewPage &&
                m_headerPrinted)
                append(build(*m_section->header));
            m_scope = saved;
        }
    }

    // A master band of several columns fills a line left to right and moves
    // down once the line is full (or another band comes).
    void placeInColumns(const Band& band)
    {
        if (band.columns <= 1) {
            place(band);
            return;
        }
        checkTime();
        Instance instance = build(band);
        // Only the first cell of a line can start a new page, judged by its own height; later
        // cells share that line. It is rebuilt afterwards so Page# reflects the new page.
        if (m_column == 0) {
            const double top = units(m_page->topMargin);
            if (!m_page->endlessHeight && m_y + instance.height > bottomLimit() &&
                m_y > top + 0.5) {
                newPage();
                instance = build(band);
            }
        }
        // Without a set column width the content width is split evenly: three columns over 180
        // give 60 each, with the third cell at dx 120.
        const double width =
            band.columnWidth > 0 ? band.columnWidth : m_page->contentWidth() / band.columns;
        appendAt(instance, m_column * width);
        m_columnHeight = std::max(m_columnHeight, instance.height);
        // m_y advances only when the line closes, by its tallest cell.
        if (++m_column == band.columns)
            closeColumnRow();
    }

    void closeColumnRow()
    {
        if (m_column == 0)
            return;
        m_y += m_columnHeight;
        m_column = 0;
        m_columnHeight = 0;
    }

    // Unlike append, leaves m_y in place; closeColumnRow advances it.
    void appendAt(const Instance& instance, double dx)
    {
        const double left = units(m_page->leftMargin) + dx;
        auto& items = m_out.pages.back().items;
        for (PreparedItem item : instance.items) {
            item.rect.translate(left, m_y);
            items.push_back(std::move(item));
        }
    }

    void place(const Band& band)
    {
        // An open column line is closed first, so this band starts below it.
        closeColumnRow();
        checkTime();
        Instance instance = build(band);
        const double top = units(m_page->topMargin);
        // A band that would cross the footer limit moves to a new page unless m_y is still at the
        // top margin, which keeps a band taller than the page from breaking endlessly.
        if (!m_page->endlessHeight && m_y + instance.height > bottomLimit() && m_y > top + 0.5) {
            newPage();
            // Page# may appear in the band: fill it again for its new page.
            instance = build(band);
        }
        append(instance);
        // The title is above the page header on the first page.
        if (&band == m_title && m_pageHeader != nullptr && m_out.pages.size() == 1)
            append(build(*m_pageHeader));
    }

    // Items arrive band-relative; they are shifted to the left margin and current y, and the
    // band's height moves m_y down.
    void append(const Instance& instance)
    {
        const double left = units(m_page->leftMargin);
        auto& items = m_out.pages.back().items;
        for (PreparedItem item : instance.items) {
            item.rect.translate(left, m_y);
            items.push_back(std::move(item));
        }
        m_y += instance.height;
    }

    QString expand(const ReportObject& o, const QString& text, const DisplayFormat& format)
    {
        // Evaluator errors become an ObjectError naming the object and its text, which ends the
        // run.
        try {
            return m_evaluator.expandText(text, format, *this);
        } catch (const ExpressionError& e) {
            throw ObjectError{QStringLiteral("Error en la expresión del objeto %1: %2\nTexto: %3")
                                  .arg(o.name, e.message(), text)};
        }
    }

    // A link containing '[' is expanded as text first. The path must lie inside the picture
    // folder, and an empty folder refuses every path; a missing file gives no image, other read
    // failures end the run, and undecodable data gives a null image.
    QImage picture(const ReportObject& o)
    {
        QString path =
            o.fileLink.contains(u'[') ? expand(o, o.fileLink, DisplayFormat()) : o.fileLink;
        path = path.trimmed();
        if (path.isEmpty())
            return {};
        auto refuse = [&](const QString& why) {
            return ObjectError{
                QStringLiteral("La imagen del objeto %1 no se puede usar: %2").arg(o.name, why)};
        };
        const auto inside = m_pictureFolder.isEmpty()
                                ? std::nullopt
                                : core::LocalFiles::inside(m_pictureFolder, path);
        if (!inside)
            throw refuse(QStringLiteral("%1 está fuera de la carpeta del programa").arg(path));
        bool missing = false;
        const core::LocalFiles::Read read =
            core::LocalFiles::readRegular(*inside, core::LocalFiles::MaxPictureBytes, &missing);
        // A picture not there (a logo never chosen) takes no room, as before.
        if (missing)
            return {};
        if (!read.ok())
            throw refuse(read.error);
        return QImage::fromData(read.data);
    }

    // Each object becomes an item at its design rectangle relative to the band; memos get their
    // expanded text, barcodes their text without display format.
    Instance build(const Band& band)
    {
        Instance out;
        struct Growth
        {
            double originalBottom;
            double grow;
        };
        std::vector<Growth> grown(band.objects.size(), {0, 0});
        for (std::size_t i = 0; i < band.objects.size(); ++i) {
            const ReportObject& o = band.objects[i];
            PreparedItem item;
            item.kind = o.kind;
            item.objectName = o.name;
            item.rect = QRectF(o.left, o.top, o.width, o.height);
            item.font = o.font;
            item.hAlign = o.hAlign;
            item.vAlign = o.vAlign;
            item.wordWrap = o.wordWrap;
            item.frame = o.frame;
            item.frameWidth = o.frameWidth;
            item.barcode = o.barcode;
            item.showText = o.showText;
            switch (o.kind) {
            case ObjectKind::Memo:
                item.text = expand(o, o.text, o.format);
                // The memo takes the measured height of its text, or 0 when empty; grown keeps its
                // design bottom and the change, e.g. a memo 20 high that needs 50 grows by 30.
                if (o.autoHeight) {
                    // As tall as its text: grows, or shrinks away when empty.
                    const double need =
                        item.text.isEmpty()
                            ? 0
                            : fonts::textHeight(item.text, o.font, o.width, o.wordWrap);
                    grown[i] = {o.top + o.height, need - o.height};
                    item.rect.setHeight(need);
                }
                break;
            case ObjectKind::Barcode:
                item.text = expand(o, o.text, DisplayFormat{DisplayFormat::Kind::Text, {}});
                break;
            case ObjectKind::Picture:
                item.image = picture(o);
                if (o.autoHeight && item.image.isNull()) {
                    grown[i] = {o.top + o.height, -o.height};
                    item.rect.setHeight(0);
                }
                break;
            case ObjectKind::Line:
            case ObjectKind::Rectangle:
                break;
            }
            out.items.push_back(std::move(item));
        }
        // Objects below a memo that grew or shrank move with it; so does the
        // bottom of the band.
        const std::size_t count = band.objects.size();
        // Index count stands for the band's bottom edge, whose top is the band height, so it moves
        // by the same rule as the objects.
        std::vector<std::optional<double>> shift(count + 1);
        auto topOf = [&](std::size_t i) {
            return i < count ? band.objects[i].top : band.height;
        };
        std::vector<std::size_t> order(count + 1);
        for (std::size_t i = 0; i <= count; ++i)
            order[i] = i;
        // Only objects with a strictly smaller top can move an object, so sorting by top settles
        // their shifts first.
        std::stable_sort(order.begin(), order.end(),
                         [&](std::size_t a, std::size_t b) { return topOf(a) < topOf(b); });
        // An object follows the nearest objects above it that changed height
        // (the lowest ones, side by side), which carry the shifts above them.
        for (std::size_t a : order) {
            // nearest is the lowest design bottom among changed objects above a that end no lower
            // than its top (0.5 tolerance). Only those ending there give the shift, each its own
            // change plus its own shift, the largest winning: a memo at 10 to 30 that grows by 30
            // moves an object at 35 to 65 and a band bottom of 40 to 70.
            double nearest = -1;
            for (std::size_t b = 0; b < count; ++b)
                if (b != a && grown[b].grow != 0 && topOf(b) < topOf(a) &&
                    grown[b].originalBottom <= topOf(a) + 0.5)
                    nearest = std::max(nearest, grown[b].originalBottom);
            if (nearest < 0)
                continue;
            for (std::size_t b = 0; b < count; ++b) {
                if (b == a || grown[b].grow == 0 || topOf(b) >= topOf(a) ||
                    grown[b].originalBottom < nearest - 0.5 ||
                    grown[b].originalBottom > topOf(a) + 0.5)
                    continue;
                const double s = shift[b].value_or(0) + grown[b].grow;
                shift[a] = shift[a] ? std::max(*shift[a], s) : s;
            }
        }
        // Zero-height items, such as shrunken memos, do not count toward the bottom.
        double bottom = 0;
        for (std::size_t i = 0; i < count; ++i) {
            out.items[i].rect.translate(0, shift[i].value_or(0));
            if (out.items[i].rect.height() > 0)
                bottom = std::max(bottom, out.items[i].rect.bottom());
        }
        // If the band bottom moved, the band is at least as tall as its lowest item; otherwise it
        // keeps its design height. It is never below 0.
        if (shift[count])
            out.height = std::max(bottom, band.height + *shift[count]);
        else
            out.height = band.height;
        out.height = std::max(0.0, out.height);
        return out;
    }

    const Template& m_pattern;
    const Datasets& m_datasets;
    ExpressionEvaluator& m_evaluator;
    QString m_pictureFolder;
    int m_totalPages = 0;
    const ReportLayout::Limits& m_limits;
    const QElapsedTimer& m_clock;

    PreparedReport m_out;
    const Page* m_page = nullptr;
    const Band* m_title = nullptr;
    const Band* m_pageHeader = nullptr;
    const Band* m_pageFooter = nullptr;
    const Band* m_summary = nullptr;
    const Section* m_section = nullptr;
    const Band* m_activeMaster = nullptr;
    bool m_headerPrinted = false;
    bool m_inPageFooter = false;
    // Rows covered by aggregates over the active master.
    Range m_scope;
    // Rows of each master placed on the current page, cleared at each new page.
    QHash<const Band*, Range> m_pageRows;
    // Current row per dataset, keyed by lowercase name; a missing entry reads as row 0.
    mutable QHash<QString, int> m_rowOf;
    int m_line = 0;
    // Index of the next cell in an open column line, 0 when none is open.
    int m_column = 0;
    double m_columnHeight = 0;
    // Next free y on the current page in template units.
    double m_y = 0;
    // Rows visited by aggregates: sums nested in sums can take long.
    quint32 m_steps = 0;
};

bool mentionsTotalPages(const Template& t)
{
    // Only object texts are searched, regardless of case; a match decides whether a counting pass
    // is run.
    for (const Page& p : t.pages)
        for (const Band& b : p.bands)
            for (const ReportObject& o : b.objects)
                if (o.text.contains(QLatin1String("TotalPages"), Qt::CaseInsensitive))
                    return true;
    return false;
}

} // namespace

ReportLayout::ReportLayout(const Template& pattern, const Datasets& datasets,
                           ExpressionEvaluator& evaluator, QString pictureFolder)
    : m_pattern(pattern), m_datasets(datasets), m_evaluator(evaluator),
      m_pictureFolder(std::move(pictureFolder))
{}

ReportLayout::Result ReportLayout::run()
{
    Result result;
    QElapsedTimer clock;
    clock.start();
    try {
        int total = 0;
        // The first pass, with TotalPages 0, only counts pages so the second can show the real
        // total; both share one clock, so the time limit covers them together.
        if (mentionsTotalPages(m_pattern))
            total = int(Run(m_pattern, m_datasets, m_evaluator, m_pictureFolder, 0, m_limits, clock)
                            .run()
                            .pages.size());
        result.report =
            Run(m_pattern, m_datasets, m_evaluator, m_pictureFolder, total, m_limits, clock).run();
    } catch (const ObjectError& e) {
        // Any ObjectError from either pass leaves an empty report with the message.
        result.error = e.message;
        result.report = PreparedReport();
    }
    return result;
}

} // namespace nopalia::reports
