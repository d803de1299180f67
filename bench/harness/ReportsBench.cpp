/*
 * Measures each yearly sales report two ways: the program's SalesReports building its datasets,
 * against the same read statements replayed through RawEngine. A recording workstation runs each
 * report once through StatementRecorder, which forwards every query to the large shop's connection
 * and keeps its SQL and values as UTF-8 text. Those statements are then timed on the raw engine
 * beside a fresh SalesReports on a second connection. Both sides sign in as ReportUser, whose
 * report permissions grantReports sets before the runs and deletes afterwards.
 */
#include "Benchmarks.h"

#include "RawEngine.h"

#include "core/DateTimeText.h"
#include "data/Connection.h"
#include "data/DbError.h"
#include "data/Workstation.h"
#include "reports/SalesReports.h"

#include <QDir>

#include <functional>

namespace nopalia::bench {

namespace {

// The user id that grantReports gives the three report rights to, and that both workstations sign
// in as.
constexpr int ReportUser = 12;

// Passes every read to the shop's connection and keeps it with its values as
// text, so the raw side runs exactly the statements a report ran.
class StatementRecorder final : public data::Connection
{
public:
    struct Statement
    {
        QString sql;
        QList<QByteArray> values;
    };

    // The base is built on the inner connection's engine, so the recorder reports the same engine
    // as the connection it forwards to.
    explicit StatementRecorder(data::Connection& inner)
        : data::Connection(inner.engine()), m_inner(inner)
    {}

    // Public so salesReports can clear it before a report's datasets are built and copy it
    // afterwards.
    std::vector<Statement> statements;

    QString description() const override { return m_inner.description(); }
    // Every write, script and transaction entry point throws DbError, so a report that tried to
    // write would stop the benchmark instead of being recorded.
    int exec(const QString&, const data::Params&) override { refuse(); }
    data::Rows query(const QString& sql, const data::Params& params) override
    {
        Statement st{sql, {}};
        for (const QVariant& v : params) {
            // Date-times are turned into text by core::dateTimeText instead of QVariant::toString;
            // every other value uses its toString.
            if (v.typeId() == QMetaType::QDateTime)
                st.values << core::dateTimeText(v.toDateTime()).toUtf8();
            else
                st.values << v.toString().toUtf8();
        }
        statements.push_back(std::move(st));
        // The read still reaches the real connection, so the report gets real rows while it is
        // being recorded.
        return m_inner.query(sql, params);
    }
    qint64 insert(const QString&, const data::Params&, const QString&) override { refuse(); }
    void execScript(const QString&) override { refuse(); }

protected:
    void beginTransaction() override { refuse(); }
    void commitTransaction() override { refuse(); }
    void rollbackTransaction() override { refuse(); }

private:
    [[noreturn]] static void refuse()
    {
        throw data::DbError(QStringLiteral("Solo se graban lecturas"));
    }
    data::Connection& m_inner;
};

void grantReports(data::Connection& db, bool on)
{
    // Deleting the user's rows first means repeated calls never duplicate rights; with on false
    // the user is left with no permission rows.
    db.exec(QStringLiteral("DELETE FROM tbl_app_permisos WHERE Usuario = ?"), {ReportUser});
    if (!on)
        return;
    for (data::Right r :
         {data::Right::VentasPorDia, data::Right::Ganancias, data::Right::DetalleDeNotas})
        db.exec(QStringLiteral("INSERT INTO tbl_app_permisos (Usuario, Modulo, Opcion) "
                               "VALUES (?, ?, 1)"),
                {ReportUser, int(r)});
}

} // namespace

void Benchmarks::salesReports()
{
    auto big = m_setup.big.open(m_setup.password);
    grantReports(*big, true);
    // The year ends on the latest Fecha in Tbl_App_Saldos; going back 364 days and counting the
    // last day gives a range of 365 days.
    const QDate last =
        big->scalar(QStringLiteral("SELECT MAX(Fecha) FROM Tbl_App_Saldos")).toDateTime().date();
    const core::DayRange year = core::DayRange::of(last.addDays(-364), last);

    data::Workstation ours(QDir::tempPath() + u'/');
    // A separate connection, so our side does not share the recorder's connection.
    ours.setCnn(m_setup.big.open(m_setup.password));
    ours.setIdUsuario(ReportUser);
    data::Workstation recording(QDir::tempPath() + u'/');
    auto recorder = std::make_unique<StatementRecorder>(*big);
    // Kept before the move because the workstation takes ownership; the pointer stays valid while
    // `recording` lives.
    StatementRecorder* statements = recorder.get();
    recording.setCnn(std::move(recorder));
    recording.setIdUsuario(ReportUser);
    auto raw = RawEngine::open(m_setup.big, m_setup.password);

    using Fill = std::function<QString(reports::SalesReports&, reports::ReportRun&)>;
    const std::vector<std::pair<QString, Fill>> reportsMeasured = {
        {QStringLiteral("«Ventas Por Día» de un año"),
         [&](auto& s, auto& r) {
             return s.ventasPorDia(r, year);
         }},
        {QStringLiteral("«Ganancias» de un año"),
         [&](auto& s, auto& r) {
             return s.ganancias(r, year);
         }},
        {QStringLiteral("«Detalle de Notas» de un año"),
         [&](auto& s, auto& r) {
             return s.detalleDeNotas(r, year);
         }},
    };
    for (const auto& [name, fill] : reportsMeasured) {
        // The statements the report's datasets run, with their values.
        reports::SalesReports recordingReports(recording);
        reports::ReportRun recorded;
        fill(recordingReports, recorded);
        // Cleared after fill, so only the reads made while datasets() runs are replayed.
        statements->statements.clear();
        recorded.datasets();
        const std::vector<StatementRecorder::Statement> sql = statements->statements;

        reports::SalesReports reportsOurs(ours);
        qint64 rows = 0;
        // A year of the large shop takes a minute or more a side: one round
        // each (more with --repeat), the recording run above the warm-up.
        const auto s = sideBySide(m_setup.repeat, 1,
                                  {[&] {
                                       reports::ReportRun run;
                                       // A non-empty result from a fill is treated as a refusal
                                       // and stops the benchmark.
                                       if (!fill(reportsOurs, run).isEmpty())
                                           throw data::DbError(QStringLiteral("Sin permiso"));
                                       // Reset each round, so the figure reported is the row count
                                       // of the last round.
                                       rows = 0;
                                       for (const reports::Dataset& d : run.datasets())
                                           rows += d.rowCount();
                                   },
                                   [&] {
                                       for (const StatementRecorder::Statement& st : sql)
                                           raw->rows(st.sql, st.values);
                                   }},
                                  false);
        // s[0] is reported as the SalesReports side and s[1] as the raw side, following the order
        // of the two lambdas.
        report({name, QStringLiteral("sus conjuntos de datos (SalesReports)"), s[0].median(),
                QStringLiteral("las mismas %1 sentencias por %2")
                    .arg(sql.size())
                    .arg(m_setup.big.engine() == data::Engine::Sqlite ? QStringLiteral("sqlite3")
                                                                      : QStringLiteral("libpq")),
                s[1].median(), QStringLiteral("≤ 2×"), 2.0, false,
                QStringLiteral("%1 renglones, %2 a %3")
                    .arg(rows)
                    .arg(year.first.toString(Qt::ISODate), year.last.toString(Qt::ISODate))});
    }
    // Takes the report rights away again, leaving the user with no permission rows.
    grantReports(*big, false);
}

} // namespace nopalia::bench
