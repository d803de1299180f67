#pragma once

#include <QString>

#include <memory>

namespace nopalia::data {

// A lock on a file of the program folder, held for the whole run by every
// program started on it (shared, so several may run at once) and taken
// alone by whatever replaces the folder's files or its database (the
// installer, a restore): while one side holds it, the other is refused
// rather than kept waiting. The engine's own file lock (flock, LockFileEx)
// goes with the process, so a program that ends in any way lets go of it.
class InstallationLock
{
public:
    static constexpr const char* FileName = "NOPALIA_PuntoDeVenta.enuso";

    enum class Kind
    {
        Shared,
        Exclusive,
    };

    struct Attempt
    {
        std::unique_ptr<InstallationLock> lock; // null when not taken
        // Another holder has the lock the other way: nothing went wrong.
        bool heldElsewhere = false;
        QString error; // the file could not be opened or locked
    };

    // Tries once, never waits. `folder` ends in its separator and exists.
    static Attempt tryTake(const QString& folder, Kind kind);
    // What the program does as it starts: the shared lock in its folder
    // (made when missing), remembered as ofThisProgram. A folder that
    // cannot hold the file does not stop the program: the attempt says why.
    static Attempt takeForProgram(const QString& programFolder);
    // Told by the program when the installer or a restore holds the folder.
    static const QString BusyForProgram;

    ~InstallationLock();
    InstallationLock(const InstallationLock&) = delete;
    InstallationLock& operator=(const InstallationLock&) = delete;

    Kind kind() const { return m_kind; }
    // From shared to alone, for a restore inside the running program;
    // false (still shared) when another program holds it too.
    bool tryAlone();
    // Back to shared after tryAlone.
    void share();

    // The shared lock the running program holds, if it holds one.
    static InstallationLock* ofThisProgram();
    static void setOfThisProgram(InstallationLock* lock);

private:
    InstallationLock(qintptr handle, Kind kind) : m_handle(handle), m_kind(kind) {}
    bool relock(Kind kind);

    qintptr m_handle;
    Kind m_kind;
};

} // namespace nopalia::data
