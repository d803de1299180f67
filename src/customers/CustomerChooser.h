#pragma once

#include <optional>

class QWidget;

namespace nopalia::customers {

// Lets the user pick a customer (the customer search dialog in the
// program); nothing when the search is closed without a choice.
class CustomerChooser
{
public:
    virtual ~CustomerChooser() = default;
    virtual std::optional<int> chooseCustomer(QWidget* parent) = 0;
};

} // namespace nopalia::customers
