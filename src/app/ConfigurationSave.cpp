/*
 * Validates the configuration screen's form and stores it. save first checks the
 * ConfiguracionGeneral right. It then has firstRefusal walk the whole-number boxes of the panels
 * that were shown, stopping at the first value that is not a number or is out of range, before
 * anything is written. businessWrites and workstationWrites turn the form into lists of pending
 * writes. writeAll runs each list in one transaction on its own connection, and only after the
 * commit copies the writes marked memory into the in-memory settings. saveFlag skips validation
 * and writes one 0/1 setting directly.
 */
#include "app/ConfigurationSave.h"

#include "data/Transaction.h"
#include "data/Workstation.h"

namespace nopalia::app {

namespace {

using data::Setting;

// One pending write: the setting, the text to store, and the memory flag that writeAll reads after
// the commit.
struct Write
{
    Setting setting;
    QString value;
    // Whether the running program takes the value at once.
    bool memory = true;
};

// Booleans are stored as the text 1 or 0. In businessWrites, LogotipoTransparente is stored as
// Si/No instead.
QString flag(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

// Surrounding spaces are dropped before parsing, so " 12 " gives 12. An empty box, "12.5", or a
// number too large for int gives nullopt.
std::optional<int> whole(const QString& text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

// What each whole-number box may hold; 0 keeps the screen's own size.
struct Range
{
    int min;
    int max;
};

// Example: AlturaRenglon holding 350 fails the max of 300 in firstRefusal. A setting not listed
// here falls to the default case and is limited to 0..50.
Range rangeOf(Setting setting)
{
    switch (setting) {
    case Setting::TamanoLetra:
        return {0, 72};
    case Setting::AlturaRenglon:
        return {0, 300};
    case Setting::AnchoCantidad:
    case Setting::AnchoProducto:
    case Setting::AnchoPrecio:
    case Setting::AnchoTotal:
    case Setting::AnchoCodigo:
    case Setting::AnchoExistencias:
        return {0, 3000};
    case Setting::LogotipoMargenSuperior:
    case Setting::LogotipoMargenIzquierdo:
        return {0, 10000};
    case Setting::PLUIdentificador:
        return {0, 999999};
    default:
        // Lengths and positions inside a scale label's code.
        return {0, 50};
    }
}

// Only panels present in the form are checked: the sales-screen boxes in order, then the picture's
// top and left. The first failing box decides the message, so with two bad boxes only the first is
// reported.
std::optional<QString> firstRefusal(const ConfigurationForm& form)
{
    QList<const WholeBox*> boxes;
    if (form.salesScreen)
        for (const WholeBox& box : form.salesScreen->boxes)
            boxes << &box;
    if (form.pictures)
        boxes << &form.pictures->top << &form.pictures->left;
    for (const WholeBox* box : boxes) {
        const std::optional<int> value = whole(box->text);
        if (!value)
            return ConfigurationSave::notWhole(box->caption);
        const Range range = rangeOf(box->setting);
        if (*value < range.min || *value > range.max)
            return ConfigurationSave::outOfRange(box->caption, range.min, range.max);
    }
    return std::nullopt;
}

// Assumes firstRefusal has passed: every *whole(...) here dereferences without a check. Optional
// panels that are absent add no writes, so their stored values stay as they are.
QList<Write> businessWrites(const ConfigurationForm& form)
{
    QList<Write> writes;
    if (form.salesScreen) {
        // Stored as numbers so the start-up read takes them.
        for (const WholeBox& box : form.salesScreen->boxes)
            writes.append({box.setting, QString::number(*whole(box.text))});
        writes.append({Setting::ActivarPLU, flag(form.salesScreen->activarPLU)});
    }
    if (form.noBloquearSinExistencias)
        writes.append({Setting::NoBloquearSinExistencias, flag(*form.noBloquearSinExistencias)});
    if (form.pictures) {
        // The main window shows the new picture from the next start.
        if (form.pictures->chosenFile)
            writes.append({Setting::Logotipo, *form.pictures->chosenFile, false});
        // The margins, like the picture file and its transparency, are written to the database
        // only (memory false).
        writes.append(
            {form.pictures->top.setting, QString::number(*whole(form.pictures->top.text)), false});
        writes.append({form.pictures->left.setting,
                       QString::number(*whole(form.pictures->left.text)), false});
        writes.append({Setting::LogotipoTransparente,
                       form.pictures->transparent ? QStringLiteral("Si") : QStringLiteral("No"),
                       false});
    }
    // The updater timer of this run stays as it is until the next start.
    if (form.actualizador)
        writes.append({Setting::Actualizador, flag(*form.actualizador), false});
    // Company fields and message lines are stored exactly as typed, with no range or format check.
    if (form.company)
        for (const SettingText& field : *form.company)
            writes.append({field.setting, field.text});
    for (const SettingText& line : form.messages)
        writes.append({line.setting, line.text});
    return writes;
}

// Each tab gives four writes, to the ids that printSettingIds returns for its document. Example: a
// tab with print on, preview off, mini off and 2 copies writes format 2, its printer, copies 2 and
// mode 1.
QList<Write> workstationWrites(const ConfigurationForm& form)
{
    QList<Write> writes;
    for (const TicketTab& tab : form.tickets) {
        const data::PrintSettingIds ids = data::SettingsStore::printSettingIds(tab.document);
        writes.append({ids.format, QString::number(tab.format())});
        writes.append({ids.printer, tab.printer});
        writes.append({ids.copies, QString::number(tab.copies)});
        writes.append({ids.mode, QString::number(tab.mode())});
    }
    return writes;
}

// An empty list returns before a transaction is opened. The database writes all happen first and
// the in-memory copies only after commit, so if a write throws, commit is not reached and the
// in-memory values are left untouched.
void writeAll(data::Workstation& workstation, data::Connection& db, const QList<Write>& writes)
{
    if (writes.isEmpty())
        return;
    data::SettingsStore& settings = workstation.settings();
    {
        data::Transaction transaction(db);
        for (const Write& w : writes)
            settings.write(w.setting, w.value, false);
        transaction.commit();
    }
    for (const Write& w : writes)
        if (w.memory)
            settings.setInMemory(w.setting, w.value);
}

} // namespace

QString ConfigurationSave::notWhole(const QString& caption)
{
    return QStringLiteral("El valor de \"%1\" debe ser un número entero; no se guardó ningún "
                          "cambio.")
        .arg(caption);
}

// Arguments fill %1, %2 and %3 in order: caption, min, max. Example: ("Tamaño", 0, 72) reads "debe
// estar entre 0 y 72".
QString ConfigurationSave::outOfRange(const QString& caption, int min, int max)
{
    return QStringLiteral("El valor de \"%1\" debe estar entre %2 y %3; no se guardó ningún "
                          "cambio.")
        .arg(caption)
        .arg(min)
        .arg(max);
}

// The right check comes before validation, so a user without ConfiguracionGeneral gets the rights
// refusal even when boxes are invalid. The two writeAll calls are separate transactions on cnn and
// cnn2.
QString ConfigurationSave::save(data::Workstation& workstation, const ConfigurationForm& form)
{
    if (QString refused = workstation.refusedWithout({data::Right::ConfiguracionGeneral});
        !refused.isEmpty())
        return refused;
    if (const std::optional<QString> refused = firstRefusal(form))
        return *refused;
    writeAll(workstation, workstation.cnn(), businessWrites(form));
    writeAll(workstation, workstation.cnn2(), workstationWrites(form));
    return {};
}

// Unlike save, this writes one value directly: no transaction, no range check, and write's own
// default third argument instead of the explicit false that writeAll passes.
QString ConfigurationSave::saveFlag(data::Workstation& workstation, data::Setting setting, bool on)
{
    if (QString refused = workstation.refusedWithout({data::Right::ConfiguracionGeneral});
        !refused.isEmpty())
        return refused;
    workstation.settings().write(setting, flag(on));
    return {};
}

} // namespace nopalia::app
