#pragma once

#include "exchange/MailAccount.h"
#include "exchange/SmtpSession.h"

#include "data/Workstation.h"

#include <QString>

#include <functional>

namespace nopalia::exchange {

// One line of the result list.
struct MailResult
{
    QString line;
    bool sent = false;
};

struct BulkMailOutcome
{
    // Why nothing was sent (no right, no connection, with the server's
    // reason); empty otherwise.
    QString refusal;
    int sent = 0;
    int failed = 0;
    bool cancelled = false;
    bool ok() const { return refusal.isEmpty(); }
};

// Sends one message to every customer in Id order over one connection to
// the mail server of the account. A customer whose address is empty or could
// change the message's headers (line breaks, several addresses) fails alone
// and is never sent.
class BulkMail
{
public:
    static const QString FirstQuestion;
    static const QString SecondQuestion;
    static const QString ConnectFailed;
    static const QString AllSent;
    static const QString Cancelled;
    static const QString SentTo;
    static const QString ErrorFor;

    BulkMail(data::Workstation& ws, MailAccount account) : m_ws(ws), m_account(std::move(account))
    {}

    // How many customers a run writes to (the progress bar's end).
    int customerCount();

    // `report` receives each customer's result and the count done so far;
    // returning false stops before the next customer.
    using Report = std::function<bool(const MailResult& result, int done, int total)>;
    BulkMailOutcome send(const MailMessage& message, const Report& report = {});

private:
    data::Workstation& m_ws;
    MailAccount m_account;
};

} // namespace nopalia::exchange
