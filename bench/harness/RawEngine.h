#pragma once

#include "Ticket.h"

#include "data/DatabaseLocation.h"

#include <QByteArray>
#include <QHash>
#include <QList>

#include <memory>

namespace nopalia::bench {

// The same statements the data layer runs, straight through sqlite3 or
// libpq with statements prepared once: the floor the data layer is
// measured against.
class RawEngine
{
public:
    static std::unique_ptr<RawEngine> open(const data::DatabaseLocation& where,
                                           const QString& password);
    virtual ~RawEngine() = default;

    // SELECT * by bar code; returns the number of values read.
    virtual int lookupBarcode(const QByteArray& code) = 0;
    // ProductFacts::lookUp's read; returns the number of values read.
    virtual int lookupProduct(qint64 id) = 0;
    // One transaction; returns the note number.
    virtual qint64 post(const Ticket& ticket) = 0;
    // Any statement with `?` marks and text values, prepared once and kept;
    // returns the number of rows read (every value of each is read).
    virtual int rows(const QString& sql, const QList<QByteArray>& values) = 0;
    // The credit screen's list of a customer and its debt, every value
    // read; returns the number of values.
    virtual int creditList(qint64 cliente) = 0;
    // A payment of the whole debt walked over the customer's documents
    // (CreditSql), in a transaction rolled back at the end so it can be
    // repeated; returns the number of documents paid.
    virtual int creditWalk(qint64 cliente, int user, const QByteArray& when) = 0;
    // Statements without parameters, run as they are (a transaction
    // opened, an update, a rollback).
    virtual void script(const char* sql) = 0;
};

} // namespace nopalia::bench
