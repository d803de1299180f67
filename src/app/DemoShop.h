#pragma once

#include "data/ConnectionFwd.h"

#include <QString>

namespace nopalia::app {

// Fills a new business database with a small neighbourhood grocery shop
// (abarrotes): families, suppliers, a catalogue with bar codes, customers,
// a salesperson, offers, instalment plans, a bank account, a warehouse and
// a branch, so a newcomer can sign in and sell at once; and a year of sales
// history before today (already cut), so the reports show something. One
// transaction.
void fillDemoShop(data::Connection& db);

// Whether `code` is an EAN-13 bar code with its check digit right.
bool isValidEan13(const QString& code);
// The check digit that completes twelve digits into an EAN-13 code.
int ean13CheckDigit(const QString& twelveDigits);

} // namespace nopalia::app
