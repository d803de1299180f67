#pragma once

#include "finance/Ledger.h"

#include <QString>

#include <functional>

class QDialog;
class QFormLayout;
class QHBoxLayout;
class QRadioButton;
class QWidget;

namespace nopalia::ui {
class Messages;
}

namespace nopalia::finance {

// The two exclusive choices of a movement dialog, side by side.
QHBoxLayout* choiceRow(QRadioButton* first, QRadioButton* second);

// Puts `form` above "&Aceptar" / "&Cancelar": Aceptar runs `aceptar`,
// Cancelar rejects the dialog.
void finishDialog(QDialog* dialog, QFormLayout* form, std::function<void()> aceptar);

// Runs `store`, a database failure or a refusal told on `parent`; the id
// stored, or 0 when nothing was.
qint64 storeOrTell(ui::Messages& messages, QWidget* parent,
                   const std::function<Ledger::Outcome()>& store);

} // namespace nopalia::finance
