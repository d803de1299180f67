/*
 * Builds the help dialog's text as one HTML page and shows it in a read-only browser with a single
 * Close button. The page holds key tables for the whole program, the sales screen, lists and the
 * document preview, followed by where the data folder and its backups are and how to reach
 * support.
 */
#include "ui/HelpWindow.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace nopalia::ui {

namespace {

// Both key and description are escaped, so characters such as < or & show literally instead of
// becoming markup. The title is escaped too, while the finished rows go into the table as they
// are.
QString keyTable(const QString& title, const QList<QPair<QString, QString>>& keys)
{
    QString rows;
    // Rows keep the order given, and an empty list yields a heading over an empty table.
    for (const auto& [key, what] : keys)
        rows += QStringLiteral("<tr><td style='padding-right:16px'><b>%1</b></td><td>%2</td></tr>")
                    .arg(key.toHtmlEscaped(), what.toHtmlEscaped());
    return QStringLiteral("<h3>%1</h3><table>%2</table>").arg(title.toHtmlEscaped(), rows);
}

} // namespace

// Needs no widget, because the text depends only on programFolder.
QString HelpWindow::page(const QString& programFolder)
{
    // Native separators make the path read as the user's system writes it, for example with
    // backslashes on Windows.
    const QString folder = QDir::toNativeSeparators(programFolder);
    QString html = QStringLiteral("<h2>NOPALIA Punto de Venta: Ayuda y Soporte</h2>");
    html += keyTable(
        QStringLiteral("En todo el programa"),
        {{QStringLiteral("Alt o F10"), QStringLiteral("Muestra las letras de la cinta de opciones "
                                                      "para abrir cada ventana con el teclado")},
         {QStringLiteral("Alt + letra subrayada"), QStringLiteral("Oprime ese botón")},
         {QStringLiteral("Enter"), QStringLiteral("Pasa a la siguiente casilla o acepta")},
         {QStringLiteral("Esc"),
          QStringLiteral("Cierra la ventana o el diálogo (si no tiene cambios sin guardar)")},
         {QStringLiteral("Ctrl+F4 o Ctrl+W"), QStringLiteral("Cierra la ventana interior")},
         {QStringLiteral("Ctrl+F6 o Ctrl+Tab"), QStringLiteral("Pasa a la siguiente ventana")},
         {QStringLiteral("Ctrl+Mayús+F6"), QStringLiteral("Regresa a la ventana anterior")}});
    html += keyTable(
        QStringLiteral("Pantalla de Ventas"),
        {{QStringLiteral("Código + Enter"), QStringLiteral("Agrega el producto al ticket")},
         {QStringLiteral("Enter con la casilla vacía"), QStringLiteral("Busca un producto")},
         {QStringLiteral("+ / -"), QStringLiteral("Suma o resta uno a la línea elegida")},
         {QStringLiteral("Supr"), QStringLiteral("Borra la línea elegida")},
         {QStringLiteral("Alt+O"), QStringLiteral("Cobrar")},
         {QStringLiteral("Alt+R"), QStringLiteral("Venta a crédito")},
         {QStringLiteral("Alt+D"), QStringLiteral("Descuentos")},
         {QStringLiteral("F8"), QStringLiteral("Retiro de efectivo")}});
    html += keyTable(
        QStringLiteral("Listas y catálogos"),
        {{QStringLiteral("Flechas"), QStringLiteral("Recorren la lista")},
         {QStringLiteral("Enter"), QStringLiteral("Abre o modifica el renglón elegido")},
         {QStringLiteral("Supr"), QStringLiteral("Borra el renglón elegido (pregunta antes)")},
         {QStringLiteral("Ctrl+Tab"), QStringLiteral("Cambia de pestaña en Finanzas")}});
    html += keyTable(QStringLiteral("Vista previa de documentos"),
                     {{QStringLiteral("Flechas y RePág/AvPág"), QStringLiteral("Recorren la hoja")},
                      {QStringLiteral("Esc"), QStringLiteral("Cierra la vista previa")}});
    // The folder is escaped before insertion, so a folder name containing & or < shows as written.
    html += QStringLiteral(
                "<h3>Dónde están tus datos</h3>"
                "<p>Carpeta del programa (base de datos, plantillas de impresión y "
                "fotografías):<br><b>%1</b></p>"
                "<p>Respaldos: antes de actualizar la base de datos el programa deja una copia de "
                "la anterior en la misma carpeta (su nombre termina en <b>.respaldo</b>); al "
                "reinstalar, la base de datos que había se guarda junto a la nueva (su nombre "
                "termina en <b>.bak</b>). Para un respaldo completo copia toda la carpeta a una "
                "memoria USB con el "
                "programa cerrado.</p>")
                .arg(folder.toHtmlEscaped());
    html += QStringLiteral(
        "<h3>Soporte</h3>"
        "<p>Escribe a <b>soporte@nopalia.invalid</b> con el nombre de tu negocio, lo que "
        "estabas haciendo y el mensaje que viste (si puedes, una foto de la pantalla).</p>");
    return html;
}

HelpWindow::HelpWindow(const QString& programFolder, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Ayuda y Soporte"));
    // The object name lets other code find the browser with findChild.
    auto* text = new QTextBrowser(this);
    text->setObjectName(QStringLiteral("ayuda"));
    text->setHtml(page(programFolder));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // The & makes Alt+C press Close. Close has the reject role, so it emits rejected, which is
    // wired to reject, the same slot Esc calls.
    buttons->button(QDialogButtonBox::Close)->setText(QStringLiteral("&Cerrar"));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    // Stretch factor 1 gives the browser all extra height when the dialog grows, while the buttons
    // keep their size.
    layout->addWidget(text, 1);
    layout->addWidget(buttons);
    resize(720, 600);
    // Focus starts on the browser, so the arrows and page keys scroll the text right away instead
    // of acting on the Close button.
    text->setFocus();
}

} // namespace nopalia::ui
