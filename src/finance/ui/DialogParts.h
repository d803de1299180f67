#pragma once

#include "finance/Ledger.h"

#include <QDialog>
#include <QString>

#include <functional>

class QFormLayout;
class QHBoxLayout;
class QRadioButton;
class QWidget;

namespace nopalia::data {
class Workstation;
}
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

// A dialog that adds or changes one ledger record: what it stores through,
// where it tells, and the record being changed (0 for a new one).
class LedgerDialog : public QDialog
{
protected:
    LedgerDialog(data::Workstation& ws, ui::Messages& messages, QWidget* parent)
        : QDialog(parent), m_ws(ws), m_messages(messages)
    {}

    data::Workstation& m_ws;
    ui::Messages& m_messages;
    qint64 m_id = 0;
};

} // namespace nopalia::finance
