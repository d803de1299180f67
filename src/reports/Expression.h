#pragma once

#include "reports/Template.h"

#include <QHash>
#include <QLocale>
#include <QString>
#include <QVariant>

#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace nopalia::reports {

// A parse or evaluation failure, with a message for the user.
class ExpressionError : public std::runtime_error
{
public:
    explicit ExpressionError(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message)
    {}
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

// One node of a parsed expression.
struct ExprNode
{
    enum class Kind
    {
        Literal,
        Field,    // Dataset."Column"
        Variable, // report variable or system value (Page#, TotalPages#, Line#)
        Unary,
        Binary,
        Call
    };
    Kind kind = Kind::Literal;
    QVariant literal;
    QString name;   // dataset, variable, operator or function (functions upper-cased)
    QString column; // Field
    std::vector<std::shared_ptr<const ExprNode>> args;
    int depth = 1; // levels of nodes from here down, this one included
};
using ExprPtr = std::shared_ptr<const ExprNode>;

enum class AggregateKind
{
    Sum,
    Count,
    Avg,
    Min,
    Max
};

class ExpressionEvaluator;

// What an expression can see while a band is being filled.
class ExpressionScope
{
public:
    virtual ~ExpressionScope() = default;
    // nullopt when no dataset has that name; null when it has no current row.
    virtual std::optional<QVariant> field(const QString& dataset, const QString& column) const = 0;
    // nullopt when no variable or system value has that name.
    virtual std::optional<QVariant> variable(const QString& name) const = 0;
    // SUM(<expr>, Band), COUNT(Band) ...: `argument` is null for COUNT. Band
    // may be empty (the only data band). Throws ExpressionError.
    virtual QVariant aggregate(AggregateKind kind, const ExprNode* argument, const QString& band,
                               ExpressionEvaluator& evaluator) = 0;
};

// Parses and evaluates the expressions of templates: fields
// (Dataset."Column", <Dataset."Column">), variables, numbers, 'text',
// arithmetic, comparison, and/or/not, string joining with +, and the
// functions SUM, COUNT, AVG, MIN, MAX, IIF, FormatFloat, FormatDateTime,
// UpperCase, LowerCase, Trim, Copy, Length, Pos, IntToStr, FloatToStr,
// StrToFloat, Round, Date, Time, Now. Money stays exact through + and -, and
// times a number. Parsed expressions are kept, so a band printed a thousand
// times parses its texts once.
class ExpressionEvaluator
{
public:
    // A template is outside input: these bound what one expression may cost.
    static constexpr int MaxLength = 10000; // characters
    static constexpr int MaxDepth = 200;    // nested brackets, calls, operators
    static constexpr int MaxCachedTexts = 20000;

    explicit ExpressionEvaluator(QLocale locale) : m_locale(std::move(locale)) {}

    const QLocale& locale() const { return m_locale; }
    ExprPtr parse(const QString& expression);
    QVariant evaluate(const QString& expression, ExpressionScope& scope);
    QVariant evaluate(const ExprNode& node, ExpressionScope& scope);
    // `text` with each [expression] replaced by its value in `format`.
    QString expandText(const QString& text, const DisplayFormat& format, ExpressionScope& scope);
    // The [expression] pieces of a text, for checks and the designer.
    static QStringList expressionsIn(const QString& text);

private:
    QVariant call(const ExprNode& node, ExpressionScope& scope);
    QVariant binary(const QString& op, const QVariant& a, const QVariant& b) const;

    QLocale m_locale;
    QHash<QString, ExprPtr> m_cache;
};

} // namespace nopalia::reports
