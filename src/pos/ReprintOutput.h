#pragma once

namespace nopalia::pos {

// The sales screen's note printing, reached from the reprint window: it
// opens the note's lines and customer, fills the customer labels and prints
// with the credit-sale note's settings when `credit`, the sale note's
// otherwise.
class ReprintOutput
{
public:
    virtual ~ReprintOutput() = default;
    virtual void reprintSale(int saldoId, bool credit) = 0;
};

} // namespace nopalia::pos
