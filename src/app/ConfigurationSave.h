#pragma once

#include "data/FixedRows.h"
#include "data/SettingsStore.h"

#include <QList>
#include <QString>

#include <optional>

namespace nopalia::data {
class Workstation;
}

namespace nopalia::app {

// A box that must hold a whole number, with the caption that names it when
// it does not.
struct WholeBox
{
    data::Setting setting;
    QString caption;
    QString text;
};

struct SettingText
{
    data::Setting setting;
    QString text;
};

struct SalesScreenPanel
{
    // Font, row height, column widths and the weighed-label boxes.
    QList<WholeBox> boxes;
    bool activarPLU = false;
};

struct PicturesPanel
{
    // Only a file chosen in this visit replaces the stored picture.
    std::optional<QString> chosenFile;
    WholeBox top;
    WholeBox left;
    bool transparent = false;
};

// One document tab of the tickets panel.
struct TicketTab
{
    data::PrintedDocument document;
    bool print = false;
    bool preview = false;
    bool mini = true;
    QString printer;
    int copies = 1;

    // 0 nothing, 1 print, 2 preview.
    int mode() const { return !print ? 0 : (preview ? 2 : 1); }
    // 1 Mini, 2 Laser.
    int format() const { return mini ? 1 : 2; }
};

// What "Aceptar" of the configuration screen hands over. A panel left empty
// was not shown in this visit and keeps what is stored, even if another
// workstation changed it meanwhile.
struct ConfigurationForm
{
    std::optional<SalesScreenPanel> salesScreen;
    std::optional<bool> noBloquearSinExistencias;
    std::optional<PicturesPanel> pictures;
    std::optional<bool> actualizador;
    std::optional<QList<SettingText>> company;
    // Ticket and quotation message lines: always saved.
    QList<SettingText> messages;
    // The document tabs: always saved, to the configuration database.
    QList<TicketTab> tickets;
};

// Stores the configuration screen's values: the business settings in one
// transaction on `cnn`, then the workstation's printing in one transaction
// on `cnn2`, then the in-memory copy of what was written. A whole-number box
// that holds something else, or a number outside its setting's range,
// refuses the whole save before anything is written, since the start-up
// read stops at such a value and the screens cannot use a negative size.
class ConfigurationSave
{
public:
    // The refusals naming the box: not a whole number, or outside what the
    // setting can mean (a negative row height or width).
    static QString notWhole(const QString& caption);
    static QString outOfRange(const QString& caption, int min, int max);

    // Empty when saved; the refusal otherwise (nothing written). A database
    // failure throws DbError; a database committed before it stays written.
    static QString save(data::Workstation& workstation, const ConfigurationForm& form);
    // A tick that counts at once ("Pedir cantidad después de leer código"):
    // the stored and in-memory values. Empty when saved.
    static QString saveFlag(data::Workstation& workstation, data::Setting setting, bool on);
};

} // namespace nopalia::app
