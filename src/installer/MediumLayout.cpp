/*
 * Names what an installation medium holds and checks it. Three fixed lists name the pictures, the
 * report templates and the empty folders. readManifest turns the medium's sha256sum-style list
 * into a map from path to lowercase hex hash, so a file's fileHash can be compared with its entry.
 * layTemplates is used when building a medium: it fills both report folders of a setup folder from
 * a folder of templates. None of the functions keep state between calls.
 */
#include "installer/MediumLayout.h"

#include "core/LocalFiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace nopalia::installer::MediumLayout {

// Artwork::picture chooses each drawing by its position in this list, so reordering these names
// swaps what each file shows.
QStringList pictures()
{
    return {"Desert.jpg", "Koala.jpg", "Tulips.jpg", "nature-wallpaper-1440x900-004.jpg",
            "white.jpg"};
}

QStringList templates()
{
    // layTemplates looks for every name here in its source folder and copies it into both report
    // folders. A name the source lacks is reported as missing, not treated as a failed copy.
    return {"ApartadoLaser.fr3",
            "ApartadoMini.fr3",
            "BalanceGeneral.fr3",
            "CatalogoDeProductos.fr3",
            "Compras.fr3",
            "ComprobanteCompra.fr3",
            "CorteDeCajaLaser.fr3",
            "CorteDeCajaMini.fr3",
            "CorteDeCajaSimplificado.fr3",
            "CotizacionLaser.fr3",
            "CotizacionMini.fr3",
            "EstadoDeCuenta.fr3",
            "EtiquetasCabezeras.fr3",
            "EtiquetasCB.fr3",
            "EtiquetasCB80.fr3",
            "FlujoDeEfectivo.fr3",
            "HistorialDePagos.fr3",
            "Inventarios.fr3",
            "NotaCreditoLaser.fr3",
            "NotaCreditoMini.fr3",
            "NotaLaser.fr3",
            "NotaMini.fr3",
            "NotaPagoCredito.fr3",
            "NotaPagoCreditoLaser.fr3",
            "Resurtido.fr3",
            "RetiroEfectivoLaser.fr3",
            "RetiroEfectivoMini.fr3",
            "SaldosClientes.fr3",
            "Ventas.fr3",
            "VentasXCliente.fr3",
            "VentasXFamilia.fr3",
            "VentasXProducto.fr3",
            "VentasXProveedor.fr3",
            "VentasXVendedor.fr3",
            "FacturaCB.fr3",
            "CFDi.fr3",
            "TraspasoMini.fr3",
            "MovimientoFinanzas.fr3",
            "FacturaPI.fr3",
            "CatClientes.fr3",
            "PagosCreditos.fr3",
            "Traspasos.fr3",
            "OrdenDeCompraMexico.fr3",
            "DetallesNotas.fr3",
            "CatCompletoProds.fr3",
            "KardexMovimientos.fr3",
            "SeguimientoCot.fr3",
            "OrdenDeProduccion.fr3",
            "TraspasosAlmacenes.fr3",
            "ComVendedores.fr3"};
}

QStringList emptyFolders()
{
    return {"Imagenes", "CBBs", "BridegeTXTFactureya"};
}

QMap<QString, QByteArray> readManifest(const QString& medium, QString* error)
{
    // Keys are the paths exactly as the list writes them, relative to the medium's root.
    QMap<QString, QByteArray> files;
    bool missing = false;
    const core::LocalFiles::Read read = core::LocalFiles::readRegular(
        medium + QLatin1String(ManifestFile), MaxManifestBytes, &missing);
    // When readRegular reports a failed read, its error is passed on as is and no entries are
    // returned.
    if (!read.ok()) {
        *error = read.error;
        return {};
    }
    // Trimming each line also drops the '\r' of a list written with Windows line ends. Blank lines
    // are skipped rather than rejected.
    for (const QByteArray& raw : read.data.split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.isEmpty())
            continue;
        // sha256sum marks a file read as binary with "*" before its name.
        const qsizetype gap = line.indexOf("  ") >= 0 ? line.indexOf("  ") : line.indexOf(" *");
        // Lowercased so it compares equal with fileHash, whose toHex output is lowercase.
        const QByteArray hash = line.left(gap).toLower();
        // One bad line rejects the whole list. The gap must fall at 64, and those 64 characters
        // must decode to the 32 bytes of a SHA-256.
        if (gap != 64 || QByteArray::fromHex(hash).size() != 32) {
            *error = QStringLiteral("%1 no es una lista de archivos válida")
                         .arg(QLatin1String(ManifestFile));
            return {};
        }
        // A path listed twice keeps the hash of its last line, since insert replaces the earlier
        // entry.
        files.insert(QString::fromUtf8(line.mid(gap + 2)), hash);
    }
    // A list of only blank lines sets the error and returns the empty map, so both signs of
    // failure agree.
    if (files.isEmpty())
        *error = QStringLiteral("%1 está vacía").arg(QLatin1String(ManifestFile));
    return files;
}

QByteArray fileHash(const QString& path)
{
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // addData reads the file to its end. A read that fails gives an empty result, which can never
    // equal a manifest hash, since those are always 64 characters.
    if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file))
        return {};
    return hash.result().toHex();
}

QStringList layTemplates(const QString& from, const QString& setupFolder, bool* failed)
{
    QStringList missing;
    *failed = false;
    // Both folders get the same full set, in the order of templates().
    for (const char* sub : {ReportsFolder, SpareReportsFolder}) {
        const QDir target(QDir(setupFolder).filePath(QLatin1String(sub)));
        // A folder that cannot be made marks the run failed, but the loop goes on; the copies into
        // it then fail as well.
        if (!QDir().mkpath(target.path()))
            *failed = true;
        for (const QString& name : templates()) {
            const QString source = QDir(from).filePath(name);
            if (!QFileInfo(source).isFile()) {
                // A name is reported once, though it is looked for in both folders.
                if (!missing.contains(name))
                    missing << name;
                continue;
            }
            // QFile::copy does not overwrite an existing file, so the old copy is removed first.
            // Without this, running the tool again would not refresh a changed template.
            QFile::remove(target.filePath(name));
            if (!QFile::copy(source, target.filePath(name)))
                *failed = true;
        }
    }
    return missing;
}

} // namespace nopalia::installer::MediumLayout
