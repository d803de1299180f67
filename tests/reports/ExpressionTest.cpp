/*
 * Tests ExpressionEvaluator on the template language: operators, dataset fields, variables,
 * built-in functions, aggregates, bracket expansion in memo text and the errors it raises.
 * TableScope stands in for the data side. Each result is turned to text with value::display or
 * compared as money, so the expected strings are what a memo shows under the Mexican Spanish
 * locale. Money keeps exact decimals, and the cases trace that through multiplication, division
 * and rounding.
 */
#include "ReportFixture.h"

#include "reports/Expression.h"
#include "reports/ValueText.h"

using namespace nopalia;
using namespace nopalia::reports;

namespace {

// Fields of one row, a few variables, and SUM answered from a fixed list of
// values so the evaluator's own work is what is tested.
class TableScope final : public ExpressionScope
{
public:
    // Only frxDBDataset1 is known, matched ignoring case. An unknown dataset gives nullopt, while
    // an unknown column of it gives an empty QVariant. Nombre is matched ignoring case, the other
    // columns exactly.
    std::optional<QVariant> field(const QString& dataset, const QString& column) const override
    {
        if (dataset.compare(u"frxDBDataset1", Qt::CaseInsensitive) != 0)
            return std::nullopt;
        if (column.compare(u"Nombre", Qt::CaseInsensitive) == 0)
            return QStringLiteral("Jabón de tocador");
        if (column == u"Cantidad")
            return 2.5;
        if (column == u"Precio")
            return test::money("17.98");
        if (column == u"Importe")
            return test::money("2.675");
        if (column == u"Grande")
            return test::money("12345678901234.5678");
        if (column == u"Fecha")
            return QDateTime(QDate(2024, 3, 5), QTime(9, 7, 3));
        return QVariant();
    }
    // Fecha1 matches ignoring case and Page# exactly. Anything else gives nullopt, which
    // "SinVariable" relies on to fail.
    std::optional<QVariant> variable(const QString& name) const override
    {
        if (name.compare(u"Fecha1", Qt::CaseInsensitive) == 0)
            return QStringLiteral("01/03/2024");
        if (name == u"Page#")
            return qint64(2);
        return std::nullopt;
    }
    // SUM evaluates its argument three times against the same row, so it returns three times the
    // value: Precio 17.98 gives 53.94 and Importe 2.675 gives 8.025. COUNT is a fixed 3, and the
    // band name is kept for the last check of the first test.
    QVariant aggregate(AggregateKind kind, const ExprNode* argument, const QString& band,
                       ExpressionEvaluator& evaluator) override
    {
        lastBand = band;
        if (kind == AggregateKind::Count)
            return qint64(3);
        core::Money sum;
        for (int i = 0; i < 3; ++i)
            sum += value::toMoney(evaluator.evaluate(*argument, *this));
        return QVariant::fromValue(sum);
    }
    QString lastBand;
};

struct Case
{
    const char* expression;
    const char* expected; // the value as a memo shows it
};

TEST(ExpressionEvaluatorTest, EvaluatesTheTemplateLanguage)
{
    // Money prints with $ and two decimals, while plain numbers print bare: 17.98 × 2.5 is 44.95
    // and 17.98 + 0.02 is 18.00. Pos and Copy count from 1, so 'de' starts at character 10 of
    // 'Refresco de cola', and a start past the end copies nothing. IntToStr(2.6) rounds to 3.
    const Case cases[] = {
        {"1 + 2 * 3", "7"},
        {"(1 + 2) * 3", "9"},
        {"7 / 2", "3.5"},
        {"7 div 2", "3"},
        {"7 mod 2", "1"},
        {"-3 + 1", "-2"},
        {"'Nota ' + 'No. ' + 12", "Nota No. 12"},
        {"frxDBDataset1.\"Nombre\"", "Jabón de tocador"},
        {"<frxDBDataset1.\"Nombre\">", "Jabón de tocador"},
        {"<frxDBDataset1.\"Precio\"> * <frxDBDataset1.\"Cantidad\">", "$44.95"},
        {"<frxDBDataset1.\"Precio\"> + 0.02", "$18.00"},
        {"<frxDBDataset1.\"Precio\"> > 17", "True"},
        {"2 <> 2", "False"},
        {"'abc' < 'abd'", "True"},
        {"1 < 2 and 3 >= 3", "True"},
        {"not (1 = 1) or 0 = 1", "False"},
        {"IIF(<frxDBDataset1.\"Cantidad\"> > 2, 'mayoreo', 'menudeo')", "mayoreo"},
        {"UpperCase('ñandú')", "ÑANDÚ"},
        {"LowerCase('ABC')", "abc"},
        {"Copy('Refresco de cola', 1, 8)", "Refresco"},
        {"Copy('abc', 5, 2)", ""},
        {"Length(Trim('  ab  '))", "2"},
        {"Pos('de', 'Refresco de cola')", "10"},
        {"FormatFloat('#,##0.00', 1234567.891)", "1,234,567.89"},
        {"FormatFloat('0.###', 1.5)", "1.5"},
        {"FormatFloat('0.###', 3)", "3"},
        {"FormatFloat('000', 7)", "007"},
        {"FormatFloat('$#,##0.00;($#,##0.00)', -5)", "($5.00)"},
        {"FormatFloat('%2.2n', 1234.5)", "1,234.50"},
        {"FormatDateTime('dd/mm/yyyy hh:nn:ss', <frxDBDataset1.\"Fecha\">)", "05/03/2024 09:07:03"},
        {"FormatDateTime('d \"de\" mmmm \"de\" yyyy', <frxDBDataset1.\"Fecha\">)",
         "5 de marzo de 2024"},
        {"SUM(<frxDBDataset1.\"Precio\">, MasterData1)", "$53.94"},
        {"COUNT(MasterData1)", "3"},
        {"'Del ' + Fecha1", "Del 01/03/2024"},
        {"'Página ' + <Page#>", "Página 2"},
        {"IntToStr(2.6)", "3"},
        {"StrToFloat('2.5') * 2", "5"},
        {"'It''s'", "It's"},
    };
    // The Mexican Spanish locale supplies the month name marzo expected for the date format.
    ExpressionEvaluator evaluator(QLocale(QLocale::Spanish, QLocale::Mexico));
    TableScope scope;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expression);
        const QVariant v = evaluator.evaluate(QString::fromUtf8(c.expression), scope);
        EXPECT_EQ(value::display(v, DisplayFormat(), evaluator.locale()),
                  QString::fromUtf8(c.expected));
    }
    // The band named in SUM reaches the scope unchanged.
    evaluator.evaluate(QStringLiteral("SUM(<frxDBDataset1.\"Precio\">, MasterData7)"), scope);
    EXPECT_EQ(scope.lastBand, u"MasterData7");
}

TEST(ExpressionEvaluatorTest, MoneyByANumberIsExactToTheTenThousandth)
{
    // The number is taken as the decimal it was written as: 17.98 x 1.005
    // is 18.0699 exactly, 17.98 / 0.48 is 37.458333... -> 37.4583.
    ExpressionEvaluator evaluator(QLocale(QLocale::Spanish, QLocale::Mexico));
    TableScope scope;
    const struct
    {
        const char* expression;
        const char* expected;
    } cases[] = {
        {"<frxDBDataset1.\"Precio\"> * 1.005", "18.0699"},
        {"1.005 * <frxDBDataset1.\"Precio\">", "18.0699"},
        {"<frxDBDataset1.\"Precio\"> / 0.48", "37.4583"},
        {"<frxDBDataset1.\"Precio\"> * <frxDBDataset1.\"Cantidad\">", "44.95"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expression);
        const QVariant v = evaluator.evaluate(QString::fromUtf8(c.expression), scope);
        // Compared as money, 18.0699 must match to the fourth decimal.
        EXPECT_EQ(value::toMoney(v), value::toMoney(test::money(c.expected)));
    }
}

// Amounts are formatted from their exact value, halves away from zero: as
// doubles 2.675 and 8.025 fall just short of the half and 14 whole digits
// lose the ten-thousandths.
TEST(ExpressionEvaluatorTest, AmountsAreFormattedFromTheirExactValue)
{
    ExpressionEvaluator evaluator(QLocale(QLocale::Spanish, QLocale::Mexico));
    TableScope scope;
    const Case cases[] = {
        {"FormatFloat('#,##0.00', <frxDBDataset1.\"Importe\">)", "2.68"},
        {"FormatFloat('#,##0.00;(#,##0.00)', -<frxDBDataset1.\"Importe\">)", "(2.68)"},
        {"FormatFloat('%2.2n', <frxDBDataset1.\"Importe\">)", "2.68"},
        {"FormatFloat('0.00', SUM(<frxDBDataset1.\"Importe\">))", "8.03"},
        {"FormatFloat('0.0000', <frxDBDataset1.\"Grande\">)", "12345678901234.5678"},
        {"FormatFloat('#,##0.##', <frxDBDataset1.\"Grande\">)", "12,345,678,901,234.57"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expression);
        EXPECT_EQ(evaluator.evaluate(QString::fromUtf8(c.expression), scope).toString(),
                  QString::fromUtf8(c.expected));
    }
    // The same exact rounding applies when a display format formats the field instead of
    // FormatFloat.
    EXPECT_EQ(evaluator.expandText(QStringLiteral("[frxDBDataset1.\"Importe\"]"),
                                   DisplayFormat{DisplayFormat::Kind::Numeric, "#,##0.00"}, scope),
              u"2.68");
}

TEST(ExpressionEvaluatorTest, DateAndTimeAreToday)
{
    ExpressionEvaluator evaluator(QLocale(QLocale::Spanish, QLocale::Mexico));
    TableScope scope;
    // Date is compared with the machine's current date, and Time is checked only for its type.
    EXPECT_EQ(evaluator.evaluate(QStringLiteral("Date"), scope).toDate(), QDate::currentDate());
    EXPECT_EQ(evaluator.evaluate(QStringLiteral("Time"), scope).typeId(), QMetaType::QTime);
}

TEST(ExpressionEvaluatorTest, BadExpressionsSayWhatIsWrong)
{
    // Covers syntax errors, an unknown dataset, variable and function, division by zero, an
    // unclosed string or field, a wrong argument count, text times a number, two values in a row,
    // and Precio times a very large number.
    const char* bad[] = {
        "1 +",
        "(1 + 2",
        "Nada.\"Campo\"",
        "SinVariable",
        "Foo(1)",
        "1 / 0",
        "'abierta",
        "IIF(1, 2)",
        "'a' * 2",
        "<frxDBDataset1.\"Nombre\"",
        "1 2",
        "<frxDBDataset1.\"Precio\"> * 100000000000",
    };
    ExpressionEvaluator evaluator(QLocale(QLocale::Spanish, QLocale::Mexico));
    TableScope scope;
    for (const char* e : bad) {
        SCOPED_TRACE(e);
        // An ExpressionError with a message passes. No throw adds a failure, and any other
        // exception type escapes the test.
        try {
            evaluator.evaluate(QString::fromUtf8(e), scope);
            ADD_FAILURE() << "no error";
        } catch (const ExpressionError& error) {
            EXPECT_FALSE(error.message().isEmpty());
        }
    }
}

TEST(ExpressionEvaluatorTest, ExpandsBracketsInMemoTextWithTheDisplayFormat)
{
    ExpressionEvaluator evaluator(QLocale(QLocale::Spanish, QLocale::Mexico));
    TableScope scope;
    // Text outside the brackets is kept as is, and with no format a money field shows as currency.
    EXPECT_EQ(evaluator.expandText(QStringLiteral("Precio: [frxDBDataset1.\"Precio\"] c/u"),
                                   DisplayFormat(), scope),
              u"Precio: $17.98 c/u");
    EXPECT_EQ(evaluator.expandText(QStringLiteral("[frxDBDataset1.\"Precio\"]"),
                                   DisplayFormat{DisplayFormat::Kind::Numeric, "#,##0.0"}, scope),
              u"18.0");
    EXPECT_EQ(evaluator.expandText(QStringLiteral("[frxDBDataset1.\"Cantidad\"]"),
                                   DisplayFormat{DisplayFormat::Kind::Currency, {}}, scope),
              u"$2.50");
    // Brackets inside a quoted string do not end the expression, and each bracket group in the
    // text is expanded on its own.
    EXPECT_EQ(evaluator.expandText(QStringLiteral("[IIF(1 = 1, '[a]', 'b')] y [1+1]"),
                                   DisplayFormat(), scope),
              u"[a] y 2");
    // An unclosed bracket is an error, not literal text.
    EXPECT_THROW(evaluator.expandText(QStringLiteral("Total: [1 + 1"), DisplayFormat(), scope),
                 ExpressionError);
}

} // namespace
