#pragma once

#include "data/PagedQuery.h"
#include "data/Rows.h"

#include <QDate>
#include <QString>

namespace nopalia::data {
class Connection;
class SettingsStore;
} // namespace nopalia::data

namespace nopalia::pos {

class ReprintOutput;

// The lists of the reprint window and the reprint of one note.
class Reprinting
{
public:
    explicit Reprinting(data::Connection& db) : m_db(db) {}

    // Every sale, latest first, read a page at a time.
    data::PagedQuery allSales() const;
    // The sales of one day, latest first.
    data::PagedQuery salesOn(QDate day) const;
    // The sale whose number is the typed text: empty text lists all sales,
    // text that is not a number lists nothing.
    data::PagedQuery salesByNumber(const QString& typed) const;
    data::Rows lines(int saldo) const;

    // Prints the note again with the settings its kind calls for. False
    // when the sale no longer exists.
    bool reprint(int saldo, ReprintOutput& output) const;

    // Whether the print settings of the note (the credit-sale note's when
    // `credit`) print nothing, neither on paper nor as a preview.
    static bool printsNothing(const data::SettingsStore& settings, bool credit);
    // What a reprint then says instead of closing silently.
    static QString notPrintedMessage(bool credit);

private:
    data::PagedQuery list(const QString& condition, data::Params params) const;

    data::Connection& m_db;
};

} // namespace nopalia::pos
