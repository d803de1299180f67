#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

namespace nopalia::installer {

// What an installation medium holds, relative to the installer's working
// folder, and the names each piece takes in the program folder.
namespace MediumLayout {

// The medium's folder of files to lay.
inline constexpr const char* SetupFolder = "SetupFiles/";
// The empty database, at the root of the medium.
inline constexpr const char* EmptyDatabase = "trashdll.dll";
// The name the empty database takes in the program folder.
inline constexpr const char* DatabaseFile = "NOPALIA_PuntoDeVenta.db";
inline constexpr const char* SettingsFile = "BaseDeDatos.ini";
#ifdef Q_OS_WIN
inline constexpr const char* ProgramFile = "NOPALIA_PuntoDeVenta_3.exe";
#else
inline constexpr const char* ProgramFile = "NOPALIA_PuntoDeVenta_3";
#endif
inline constexpr const char* ReportsFolder = "Reportes/";
inline constexpr const char* SpareReportsFolder = "RestoreReports/";
// The launcher's icon, laid beside the program.
inline constexpr const char* IconFile = "nopalia.png";
// The name of the shortcut on the desktop and in the applications menu.
inline constexpr const char* ShortcutName = "NOPALIA Punto de Venta " NOPALIA_VERSION;
// The name earlier installers gave it, removed when found.
inline constexpr const char* OldShortcutName = "NOPALIA Punto de Venta 3.0";
// At the root of the medium: "<sha256>  <path>" for every file the medium
// carries besides the installer, as sha256sum writes and checks it.
inline constexpr const char* ManifestFile = "medio.sha256";
// A bound on the manifest's size.
inline constexpr qint64 MaxManifestBytes = 1024 * 1024;

// The five pictures laid beside the program.
QStringList pictures();
// The report templates, in the order they are laid into both folders.
QStringList templates();
// The folders made empty in the program folder for the program to fill.
QStringList emptyFolders();

// The manifest of the medium at `medium` (path -> hash in hex). Empty with
// `error` set when it is missing or not of that form.
QMap<QString, QByteArray> readManifest(const QString& medium, QString* error);
// The SHA-256 of a file in hex; empty when it cannot be read.
QByteArray fileHash(const QString& path);

// Lays into a medium's `setupFolder` both template folders with every
// template of the list that `from` holds. Returns the names it lacks;
// `failed` is set when a copy could not be made.
QStringList layTemplates(const QString& from, const QString& setupFolder, bool* failed);

} // namespace MediumLayout

} // namespace nopalia::installer
