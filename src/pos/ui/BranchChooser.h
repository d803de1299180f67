#pragma once

#include <optional>

class QWidget;

namespace nopalia::pos {

// Lets the user pick the branch a transfer goes to ("Seleccionar Sucursal"
// in the program); nothing when there is no branch to pick.
class BranchChooser
{
public:
    virtual ~BranchChooser() = default;
    virtual std::optional<int> chooseBranch(QWidget* parent) = 0;
};

} // namespace nopalia::pos
