/*
 * Turns a finished page's memos into lines of plain text. textRows groups non-blank memos into
 * rows by vertical position and orders each row by left edge, plainText lays those rows out in
 * fixed-width columns, and the report joins its pages' text.
 */
#include "reports/PreparedReport.h"

#include <algorithm>
#include <cmath>

namespace nopalia::reports {

std::vector<std::vector<const PreparedItem*>> PreparedPage::textRows() const
{
    std::vector<const PreparedItem*> memos;
    for (const PreparedItem& item : items)
        if (item.kind == ObjectKind::Memo && !item.text.trimmed().isEmpty())
            memos.push_back(&item);
    std::stable_sort(memos.begin(), memos.end(),
                     [](auto* a, auto* b) { return a->rect.top() < b->rect.top(); });
    std::vector<std::vector<const PreparedItem*>> rows;
    double rowTop = 0;
    double rowBottom = 0;
    for (const PreparedItem* m : memos) {
        const double middle = m->rect.center().y();
        // A memo starts a new row when its middle, or its top less half a unit, reaches the row's
        // first memo's bottom. With a row from 10 to 20, a memo at 12–22 (middle 17) joins it, and
        // one at 19.6–30 starts another.
        if (rows.empty() || middle >= rowBottom || m->rect.top() >= rowBottom - 0.5) {
            rows.push_back({});
            rowTop = m->rect.top();
            rowBottom = m->rect.bottom();
        }
        rows.back().push_back(m);
        Q_UNUSED(rowTop);
    }
    for (auto& row : rows)
        std::stable_sort(row.begin(), row.end(),
                         [](auto* a, auto* b) { return a->rect.left() < b->rect.left(); });
    return rows;
}

QString PreparedPage::plainText() const
{
    // About 7 units per character of a 9 point font keeps columns apart.
    constexpr double unitsPerChar = 7.0;
    QStringList lines;
    const auto rows = textRows();
    double origin = 1e9;
    for (const auto& row : rows)
        for (const PreparedItem* m : row)
            origin = std::min(origin, m->rect.left());
    for (const auto& row : rows) {
        QString line;
        for (const PreparedItem* m : row) {
            const QString text = QString(m->text).replace(u'\n', u' ').trimmed();
            // Columns count from the page's leftmost memo, so a memo 70 units right of it starts
            // at column 10. Right-aligned text is pushed so that it ends at its right edge, and
            // any memo after the first keeps at least one space from the text before it.
            int column = int(std::lround((m->rect.left() - origin) / unitsPerChar));
            if (m->hAlign == HAlign::Right)
                column = qMax(column,
                              int(std::lround(m->rect.right() / unitsPerChar)) - int(text.size()));
            if (!line.isEmpty())
                column = qMax(column, int(line.size()) + 1);
            line += QString(qMax(0, column - int(line.size())), u' ');
            line += text;
        }
        lines << line;
    }
    return lines.join(u'\n');
}

QString PreparedReport::plainText() const
{
    QStringList out;
    for (const PreparedPage& p : pages)
        out << p.plainText();
    // Each page after the first begins with a form feed following the newline.
    return out.join(QStringLiteral("\n\f"));
}

} // namespace nopalia::reports
