/*
 * Supplies Qt's built-in texts in Mexican Spanish through one translator that consults two sources
 * in order. translate first looks up the context and source text in a fixed table that is built
 * once on first use, and a hit is returned as it stands. On a miss it asks the wrapped Spanish
 * translator, if one was given, and passes that answer through mexican, which rewrites Spain's
 * word for file. The wrapped translator becomes a child of this object in the constructor, so it
 * lives exactly as long as the wrapper.
 */
#include "ui/MexicanQtTexts.h"

#include <QHash>
#include <QRegularExpression>

namespace nopalia::ui {

namespace {

// Context and source text of the Qt texts the program's windows show.
using Key = QPair<QByteArray, QByteArray>;

// Built on the first call and shared by every later one; a function-local static is initialized
// only once, even when several threads call at the same time. Keys are byte arrays so they compare
// directly with the context and source pointers Qt passes to translate. Each pair must match Qt's
// source text exactly, ampersands and punctuation included, or the lookup misses and falls through
// to the Spanish translator. QLineEdit and QWidgetTextControl list the same editing texts because
// each context is looked up separately.
const QHash<Key, QString>& ownTable()
{
    // Texts that repeat across contexts, such as Open under QPlatformTheme and QFileDialog or My
    // Computer under QFileDialog and QFileSystemModel, form distinct keys, so none of these
    // entries overwrites another.
    static const QHash<Key, QString> table{
        // The context menu of every text box.
        {{"QLineEdit", "&Undo"}, QStringLiteral("&Deshacer")},
        {{"QLineEdit", "&Redo"}, QStringLiteral("&Rehacer")},
        {{"QLineEdit", "Cu&t"}, QStringLiteral("Cor&tar")},
        {{"QLineEdit", "&Copy"}, QStringLiteral("&Copiar")},
        {{"QLineEdit", "&Paste"}, QStringLiteral("&Pegar")},
        {{"QLineEdit", "Delete"}, QStringLiteral("Eliminar")},
        {{"QLineEdit", "Select All"}, QStringLiteral("Seleccionar todo")},
        {{"QWidgetTextControl", "&Undo"}, QStringLiteral("&Deshacer")},
        {{"QWidgetTextControl", "&Redo"}, QStringLiteral("&Rehacer")},
        {{"QWidgetTextControl", "Cu&t"}, QStringLiteral("Cor&tar")},
        {{"QWidgetTextControl", "&Copy"}, QStringLiteral("&Copiar")},
        {{"QWidgetTextControl", "Copy &Link Location"},
         QStringLiteral("Copiar la &dirección del enlace")},
        {{"QWidgetTextControl", "&Paste"}, QStringLiteral("&Pegar")},
        {{"QWidgetTextControl", "Delete"}, QStringLiteral("Eliminar")},
        {{"QWidgetTextControl", "Select All"}, QStringLiteral("Seleccionar todo")},
        {{"QAbstractSpinBox", "&Select All"}, QStringLiteral("&Seleccionar todo")},
        {{"QAbstractSpinBox", "&Step up"}, QStringLiteral("&Aumentar")},
        {{"QAbstractSpinBox", "Step &down"}, QStringLiteral("&Disminuir")},
        // Buttons of dialogs and message boxes.
        {{"QPlatformTheme", "OK"}, QStringLiteral("Aceptar")},
        {{"QPlatformTheme", "Save"}, QStringLiteral("Guardar")},
        {{"QPlatformTheme", "Open"}, QStringLiteral("Abrir")},
        {{"QPlatformTheme", "Cancel"}, QStringLiteral("Cancelar")},
        {{"QPlatformTheme", "Close"}, QStringLiteral("Cerrar")},
        {{"QPlatformTheme", "Apply"}, QStringLiteral("Aplicar")},
        {{"QPlatformTheme", "Reset"}, QStringLiteral("Restablecer")},
        {{"QPlatformTheme", "Help"}, QStringLiteral("Ayuda")},
        {{"QPlatformTheme", "Don't Save"}, QStringLiteral("No guardar")},
        {{"QPlatformTheme", "Discard"}, QStringLiteral("Descartar")},
        {{"QPlatformTheme", "&Yes"}, QStringLiteral("&Sí")},
        {{"QPlatformTheme", "Yes to &All"}, QStringLiteral("Sí a &todo")},
        {{"QPlatformTheme", "&No"}, QStringLiteral("&No")},
        {{"QPlatformTheme", "N&o to All"}, QStringLiteral("N&o a todo")},
        {{"QPlatformTheme", "Save All"}, QStringLiteral("Guardar todo")},
        {{"QPlatformTheme", "Abort"}, QStringLiteral("Interrumpir")},
        {{"QPlatformTheme", "Retry"}, QStringLiteral("Reintentar")},
        {{"QPlatformTheme", "Ignore"}, QStringLiteral("Ignorar")},
        {{"QPlatformTheme", "Restore Defaults"},
         QStringLiteral("Restaurar valores predeterminados")},
        {{"QMessageBox", "Show Details..."}, QStringLiteral("Mostrar detalles...")},
        {{"QMessageBox", "Hide Details..."}, QStringLiteral("Ocultar detalles...")},
        // The file dialog.
        {{"QFileDialog", "Look in:"}, QStringLiteral("Buscar en:")},
        {{"QFileDialog", "File &name:"}, QStringLiteral("&Nombre del archivo:")},
        {{"QFileDialog", "Files of type:"}, QStringLiteral("Archivos de tipo:")},
        {{"QFileDialog", "&Open"}, QStringLiteral("&Abrir")},
        {{"QFileDialog", "&Save"}, QStringLiteral("&Guardar")},
        {{"QFileDialog", "&Choose"}, QStringLiteral("&Elegir")},
        {{"QFileDialog", "Open"}, QStringLiteral("Abrir")},
        {{"QFileDialog", "Save As"}, QStringLiteral("Guardar como")},
        {{"QFileDialog", "Find Directory"}, QStringLiteral("Buscar carpeta")},
        {{"QFileDialog", "Directory:"}, QStringLiteral("Carpeta:")},
        {{"QFileDialog", "Back"}, QStringLiteral("Atrás")},
        {{"QFileDialog", "Forward"}, QStringLiteral("Adelante")},
        {{"QFileDialog", "Parent Directory"}, QStringLiteral("Carpeta superior")},
        {{"QFileDialog", "Create New Folder"}, QStringLiteral("Crear una carpeta nueva")},
        {{"QFileDialog", "New Folder"}, QStringLiteral("Nueva carpeta")},
        {{"QFileDialog", "List View"}, QStringLiteral("Vista de lista")},
        {{"QFileDialog", "Detail View"}, QStringLiteral("Vista detallada")},
        {{"QFileDialog", "&Rename"}, QStringLiteral("&Cambiar nombre")},
        {{"QFileDialog", "&Delete"}, QStringLiteral("&Eliminar")},
        {{"QFileDialog", "Show &hidden files"}, QStringLiteral("Mostrar archivos &ocultos")},
        {{"QFileDialog", "&New Folder"}, QStringLiteral("&Nueva carpeta")},
        {{"QFileDialog", "All Files (*)"}, QStringLiteral("Todos los archivos (*)")},
        {{"QFileDialog", "My Computer"}, QStringLiteral("Mi computadora")},
        {{"QFileDialog", "Computer"}, QStringLiteral("Computadora")},
        {{"QFileDialog", "%1 already exists.\nDo you want to replace it?"},
         QStringLiteral("%1 ya existe.\n¿Deseas reemplazarlo?")},
        {{"QFileDialog", "%1\nFile not found.\nPlease verify the correct file name was given."},
         QStringLiteral("%1\nNo se encontró el archivo.\nRevisa que el nombre sea correcto.")},
        {{"QFileDialog", "Are you sure you want to delete '%1'?"},
         QStringLiteral("¿Seguro que deseas eliminar «%1»?")},
        {{"QFileSystemModel", "Name"}, QStringLiteral("Nombre")},
        {{"QFileSystemModel", "Size"}, QStringLiteral("Tamaño")},
        {{"QFileSystemModel", "Type"}, QStringLiteral("Tipo")},
        {{"QFileSystemModel", "Kind"}, QStringLiteral("Tipo")},
        {{"QFileSystemModel", "Date Modified"}, QStringLiteral("Fecha de modificación")},
        {{"QFileSystemModel", "My Computer"}, QStringLiteral("Mi computadora")},
        {{"QFileSystemModel", "Computer"}, QStringLiteral("Computadora")},
        // The calendar of the date boxes.
        {{"QCalendarWidget", "Previous Month"}, QStringLiteral("Mes anterior")},
        {{"QCalendarWidget", "Next Month"}, QStringLiteral("Mes siguiente")},
        {{"QCalendarWidget", "Today"}, QStringLiteral("Hoy")},
        {{"QCalendarWidget", "Week"}, QStringLiteral("Semana")},
        // The inner windows' menu.
        {{"QMdiSubWindow", "&Restore"}, QStringLiteral("&Restaurar")},
        {{"QMdiSubWindow", "&Move"}, QStringLiteral("&Mover")},
        {{"QMdiSubWindow", "&Size"}, QStringLiteral("&Tamaño")},
        {{"QMdiSubWindow", "Mi&nimize"}, QStringLiteral("Mi&nimizar")},
        {{"QMdiSubWindow", "Ma&ximize"}, QStringLiteral("Ma&ximizar")},
        {{"QMdiSubWindow", "Stay on &Top"}, QStringLiteral("&Siempre encima")},
        {{"QMdiSubWindow", "&Close"}, QStringLiteral("&Cerrar")},
    };
    // Returned by reference, so callers read the one static table without copying it.
    return table;
}

} // namespace

MexicanQtTexts::MexicanQtTexts(QTranslator* spanish, QObject* parent)
    : QTranslator(parent), m_spanish(spanish)
{
    // As a child, the Spanish translator is deleted when this object is destroyed; a null one is
    // allowed and leaves only the own table.
    if (m_spanish)
        m_spanish->setParent(this);
}

// Replaces each whole word fichero or ficheros with archivo or archivos and keeps the case of the
// first letter. Example: in "Abrir fichero" the match starts at 6 with captures "f" and "o", so
// the word becomes "archiv" + "o" = "archivo". "Ficheros" gives captures "F" and "os" and becomes
// "Archivos". Only the first letter may be upper case, so "FICHERO" is left unchanged.
QString MexicanQtTexts::mexican(QString text)
{
    // Static, so the pattern is compiled once. The \b on both ends leaves longer words that merely
    // begin with these letters untouched.
    static const QRegularExpression fichero(QStringLiteral("\\b([Ff])icher(o|os)\\b"));
    QRegularExpressionMatch m;
    qsizetype from = 0;
    while ((m = fichero.match(text, from)).hasMatch()) {
        const QString word =
            (m.captured(1) == u"F" ? QStringLiteral("Archiv") : QStringLiteral("archiv")) +
            m.captured(2);
        text.replace(m.capturedStart(), m.capturedLength(), word);
        // The search resumes right after the inserted word, measured in the changed text, so a
        // replacement is never matched again and the loop ends once no match remains.
        from = m.capturedStart() + word.size();
    }
    return text;
}

// The own table takes precedence over Qt's Spanish translation, so its wording is used even when
// the installed file has one. Returning an empty string tells Qt that no translation was found, so
// Qt falls back to a later translator or to the English source text. The table ignores
// disambiguation and n, so every variant of a listed text gets the same wording.
QString MexicanQtTexts::translate(const char* context, const char* sourceText,
                                  const char* disambiguation, int n) const
{
    // QHash::value returns an empty string on a miss, which the next test treats as not found.
    const QString own = ownTable().value({QByteArray(context), QByteArray(sourceText)});
    if (!own.isEmpty())
        return own;
    // Without Qt's Spanish file, texts outside the table are left for Qt to show in English.
    if (!m_spanish)
        return {};
    // An empty answer from the Spanish translator passes through mexican unchanged, so Qt still
    // sees the miss as empty.
    return mexican(m_spanish->translate(context, sourceText, disambiguation, n));
}

} // namespace nopalia::ui
