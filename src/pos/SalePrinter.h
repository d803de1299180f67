#pragma once

#include <QString>

namespace nopalia::pos {

// Where posted documents go to be printed. The program binds it to the
// report runner: the sale note by settings 41, 42, 53 and 54 (Mini or Laser),
// the credit-sale note by settings 65 to 68, the transfer note always as a
// preview of "TraspasoMini.fr3". Tests record the calls.
class SalePrinter
{
public:
    virtual ~SalePrinter() = default;
    // The note of sale `saldoId` (Tbl_App_Saldos.Id); `credit` picks the
    // credit-sale note.
    virtual void printSale(int saldoId, bool credit) = 0;
    // The transfer note `traspasoId` (Tbl_App_SaldosTraspasos.Id), previewed
    // with `printer` (setting 42) preselected.
    virtual void printTransfer(int traspasoId, const QString& printer) = 0;
    // The layaway note of the money sale `saldoId` a layaway recorded, by
    // settings 51, 52, 63 and 64.
    virtual void printLayaway(int saldoId) = 0;
};

} // namespace nopalia::pos
