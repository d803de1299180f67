#pragma once

#include "data/ConnectionFwd.h"
#include "data/Rows.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace nopalia::reports {

// Rows offered to a template under a dataset name ("frxDBDataset1"). The
// rows come from any query or are built in code; the columns named as money
// hand out core::Money, so the template shows them in the workstation's
// currency and sums them exactly.
class Dataset
{
public:
    Dataset() = default;
    Dataset(QString name, data::Rows rows, const QStringList& moneyColumns = {});
    static Dataset fromQuery(QString name, data::Connection& db, const QString& sql,
                             const data::Params& params = {}, const QStringList& moneyColumns = {});

    const QString& name() const { return m_name; }
    int rowCount() const { return m_rows.size(); }
    QStringList columnNames() const { return m_rows.columns().names(); }
    bool hasColumn(const QString& column) const { return m_rows.columns().indexOf(column) >= 0; }
    // The value of `column` in row `row`; null past the last row. Columns are
    // matched without regard to case.
    QVariant value(int row, const QString& column) const;
    bool isMoney(const QString& column) const
    {
        return m_money.contains(int(m_rows.columns().indexOf(column)));
    }

private:
    QString m_name;
    data::Rows m_rows;
    QSet<int> m_money;
};

using Datasets = QList<Dataset>;

} // namespace nopalia::reports
