/*
 * Hands each test its own database on PostgreSQL when NOPALIA_TEST_PG is non-empty, or on SQLite
 * in a temporary folder otherwise. schemaTemplate() lays the schema once per process: on
 * PostgreSQL as a separate database that is dropped at exit, on SQLite as a file. Each
 * TestDatabase with Content::Schema clones that template, through CREATE DATABASE ... TEMPLATE or
 * a file copy, and opens the clone; Content::Empty creates a blank database instead. Names come
 * from uniqueName(). The destructor closes the connection before dropping the PostgreSQL database.
 */
#include "TestDatabase.h"

#include "data/DbError.h"
#include "data/PgConnection.h"
#include "data/Schema.h"

#include <QCoreApplication>
#include <QFile>

#include <atomic>

#include <gtest/gtest.h>

namespace nopalia::test {

namespace {

// Incremented once per uniqueName() call, the template's own name included. With process 4321 the
// names run nopalia_t4321_0, nopalia_t4321_1, and so on.
std::atomic<int> counter{0};

// The schema is laid once per test process and copied for each test: an
// Argon2 hash and seventy tables per test would dominate the run.
struct Template
{
    QTemporaryDir dir;
    QString sqlitePath;
    QString pgName;
    bool ready = false;
};

// ready is set only after the schema is in place, so a call that throws leaves the next call to
// try again.
Template& schemaTemplate()
{
    static Template t;
    if (t.ready)
        return t;
    const data::FirstUser admin{TestDatabase::AdminUser, QStringLiteral("Administrador"),
                                TestDatabase::AdminPassword};
    if (TestDatabase::onPostgres()) {
        t.pgName = TestDatabase::uniqueName() + QStringLiteral("_tpl");
        const auto loc = data::DatabaseLocation::resolve(TestDatabase::pgPlace(), t.pgName);
        {
            auto db = loc.create(TestDatabase::password());
            data::Schema::create(*db, admin);
        }
        // The lambda captures nothing and reaches the name through schemaTemplate(), which returns
        // at once because ready is already set. Errors are swallowed because no test is left to
        // report them.
        std::atexit([] {
            const auto l =
                data::DatabaseLocation::resolve(TestDatabase::pgPlace(), schemaTemplate().pgName);
            try {
                data::PgConnection::dropDatabase(l.pg(), TestDatabase::password());
            } catch (const data::DbError&) {
            }
        });
    } else {
        t.sqlitePath = t.dir.filePath(QStringLiteral("template.db"));
        auto db =
            data::DatabaseLocation::resolve(t.dir.path() + u'/', QStringLiteral("template.db"))
                .create({});
        data::Schema::create(*db, admin);
        // Moves the write-ahead log into the main file and truncates it, so copying template.db
        // alone carries the whole schema.
        db->execScript(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    }
    t.ready = true;
    return t;
}

} // namespace

bool TestDatabase::onPostgres()
{
    return !pgPlace().isEmpty();
}

QString TestDatabase::pgPlace()
{
    return qEnvironmentVariable("NOPALIA_TEST_PG");
}

QString TestDatabase::password()
{
    // Falls back to a built-in default when the variable is unset.
    return qEnvironmentVariable("NOPALIA_TEST_PG_PASSWORD", QStringLiteral("qrv507"));
}

QString TestDatabase::uniqueName()
{
    return QStringLiteral("nopalia_t%1_%2")
        .arg(QCoreApplication::applicationPid())
        .arg(counter.fetch_add(1));
}

TestDatabase::TestDatabase(Content content)
{
    // The PostgreSQL pass skips tests labelled unit, so one that needs the
    // database of the run would lose that engine without anyone noticing.
    if (qgetenv("NOPALIA_TEST_KIND") == "unit")
        ADD_FAILURE() << "a test labelled unit opens the database of the run: list it as sql "
                         "in tests/TestKinds.cmake";
    // With process 4321 and counter 3, the name is nopalia_t4321_3.db.
    m_fileName = uniqueName() + QStringLiteral(".db");
    if (onPostgres()) {
        m_place = pgPlace();
        m_location = data::DatabaseLocation::resolve(m_place, m_fileName);
        if (content == Content::Schema) {
            const Template& t = schemaTemplate();
            // CREATE DATABASE is sent through the maintenance database, because the new database
            // does not exist yet to connect to.
            data::PgConnection admin(
                data::DatabaseLocation::resolve(m_place, QStringLiteral("postgres")).pg(),
                password());
            admin.execScript(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2")
                                 .arg(m_location.pg().database, t.pgName));
            m_db = m_location.open(password());
        } else {
            m_db = m_location.create(password());
        }
    } else {
        m_place = m_dir.path() + u'/';
        m_location = data::DatabaseLocation::resolve(m_place, m_fileName);
        if (content == Content::Schema) {
            // The unique name means the target never exists yet, which QFile::copy requires.
            QFile::copy(schemaTemplate().sqlitePath, m_location.path());
            // Makes the clone readable and writable by its owner, whatever permissions the copy
            // left it with.
            QFile::setPermissions(m_location.path(), QFile::ReadOwner | QFile::WriteOwner);
            m_db = m_location.open({});
        } else {
            m_db = m_location.create({});
        }
    }
}

TestDatabase::~TestDatabase()
{
    // Closes the connection before dropping, since PostgreSQL will not drop a database that has
    // open sessions.
    m_db.reset();
    if (onPostgres()) {
        try {
            // A destructor must not throw, so a failed drop is ignored, for example when a
            // connection from openAnother() is still open.
            data::PgConnection::dropDatabase(m_location.pg(), password());
        } catch (const data::DbError&) {
        }
    }
}

std::unique_ptr<data::Connection> TestDatabase::openAnother() const
{
    return m_location.open(password());
}

} // namespace nopalia::test
