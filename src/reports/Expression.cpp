/*
 * Parses and evaluates the expressions that report templates write between square brackets.
 * `tokenize` splits the text into numbers, single-quoted strings, double-quoted names, identifiers
 * and operators. `Parser` builds an ExprNode tree by recursive descent with the precedence OR,
 * AND, comparison, additive, term, unary, primary, and it caps both call nesting and tree depth at
 * MaxDepth. ExpressionEvaluator caches parsed trees by their text, walks them against an
 * ExpressionScope for fields, variables and aggregates, and applies operators and functions with
 * checked whole-number arithmetic and exact money. `expandText` replaces each bracketed expression
 * with its displayed value, while `expressionsIn` only lists them; every failure is thrown as
 * ExpressionError.
 */
#include "reports/Expression.h"

#include "reports/ValueText.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace nopalia::reports {

namespace {

// `position` is the character index where the token starts; the End token sits at the text's
// length.
struct Token
{
    // String is single-quoted text; QuotedName is double-quoted and is accepted only as a column
    // name after "Dataset.".
    enum class Type
    {
        End,
        Number,
        String,
        QuotedName,
        Ident,
        Op
    };
    Type type = Type::End;
    QString text;
    int position = 0;
};

bool isIdentStart(QChar c)
{
    return c.isLetter() || c == u'_';
}

bool isIdentChar(QChar c)
{
    // '#' may appear inside an identifier but cannot start one, so "Folio#" is a single
    // identifier.
    return c.isLetterOrNumber() || c == u'_' || c == u'#';
}

// Always ends the list with an End token, so the parser can peek at any position. Throws on an
// unclosed quote or on a character no rule accepts.
QList<Token> tokenize(const QString& s)
{
    QList<Token> out;
    int i = 0;
    const int n = int(s.size());
    while (i < n) {
        const QChar c = s[i];
        if (c.isSpace()) {
            ++i;
            continue;
        }
        Token t;
        t.position = i;
        if (c.isDigit()) {
            int j = i;
            // A dot joins a number only when a digit follows it. "1.5" is one Number, while "1."
            // gives Number "1" and then Op ".". No sign or exponent is read here.
            while (j < n && (s[j].isDigit() || (s[j] == u'.' && j + 1 < n && s[j + 1].isDigit())))
                ++j;
            t.type = Token::Type::Number;
            t.text = s.mid(i, j - i);
            i = j;
        } else if (c == u'\'' || c == u'"') {
            // Pascal strings double the quote to include it.
            QString text;
            int j = i + 1;
            bool closed = false;
            while (j < n) {
                if (s[j] == c) {
                    // A doubled quote inside a string stands for one quote, so 'it''s' yields
                    // it's.
                    if (j + 1 < n && s[j + 1] == c) {
                        text += c;
                        j += 2;
                        continue;
                    }
                    closed = true;
                    ++j;
                    break;
                }
                text += s[j++];
            }
            if (!closed)
                throw ExpressionError(QStringLiteral("Falta cerrar la comilla en: %1").arg(s));
            t.type = c == u'\'' ? Token::Type::String : Token::Type::QuotedName;
            t.text = text;
            i = j;
        } else if (isIdentStart(c)) {
            int j = i;
            while (j < n && isIdentChar(s[j]))
                ++j;
            t.type = Token::Type::Ident;
            t.text = s.mid(i, j - i);
            i = j;
        } else {
            t.type = Token::Type::Op;
            const QString two = s.mid(i, 2);
            // Two-character operators are matched first, so "<=" is not split into "<" and "=".
            if (two == u"<=" || two == u">=" || two == u"<>") {
                t.text = two;
                i += 2;
            } else if (QStringView(u"+-*/=<>(),.").contains(c)) {
                t.text = c;
                ++i;
            } else {
                throw ExpressionError(
                    QStringLiteral("Carácter inesperado '%1' en: %2").arg(c).arg(s));
            }
        }
        out << t;
    }
    Token end;
    end.position = n;
    out << end;
    return out;
}

QList<Token> tokenizeBounded(const QString& text)
{
    // The length is checked before tokenizing, so oversized text is rejected without being
    // scanned.
    if (text.size() > ExpressionEvaluator::MaxLength)
        throw ExpressionError(
            QStringLiteral("La expresión es demasiado larga (%1 caracteres; el máximo es %2)")
                .arg(text.size())
                .arg(ExpressionEvaluator::MaxLength));
    return tokenize(text);
}

class Parser
{
public:
    // Tokenizing happens in the constructor, so a lexical error is thrown while the Parser is
    // being built.
    Parser(const QString& text) : m_text(text), m_tokens(tokenizeBounded(text)) {}

    ExprPtr parseAll()
    {
        if (peek().type == Token::Type::End)
            throw ExpressionError(QStringLiteral("Expresión vacía"));
        ExprPtr e = orExpr();
        // Leftover tokens are an error; "1 2" fails with "sobra '2'".
        if (peek().type != Token::Type::End)
            fail(QStringLiteral("sobra '%1'").arg(peek().text));
        return e;
    }

private:
    const Token& peek(int ahead = 0) const
    {
        // Indexes are clamped to the last token, which is End, so looking past the end keeps
        // yielding End.
        return m_tokens[qMin(m_pos + ahead, int(m_tokens.size()) - 1)];
    }
    Token next() { return m_tokens[qMin(m_pos++, int(m_tokens.size()) - 1)]; }
    bool isOp(const char* op, int ahead = 0) const
    {
        return peek(ahead).type == Token::Type::Op && peek(ahead).text == QLatin1String(op);
    }
    // Keywords are identifiers compared without case, so "AND", "and" and "And" all match.
    bool isWord(const char* word) const
    {
        return peek().type == Token::Type::Ident &&
               peek().text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }
    [[noreturn]] void fail(const QString& what) const
    {
        throw ExpressionError(QStringLiteral("Error de sintaxis (%1) en: %2").arg(what, m_text));
    }
    [[noreturn]] void tooDeep() const
    {
        throw ExpressionError(
            QStringLiteral("La expresión está anidada demasiado (más de %1 niveles): %2")
                .arg(ExpressionEvaluator::MaxDepth)
                .arg(m_text.left(200)));
    }
    // Nesting is bounded while parsing, so neither the parser nor the
    // evaluator can run out of stack on a hostile template.
    struct Nesting
    {
        Parser& parser;
        // Counts one level on each entry to `unary` and releases it in the destructor, also when
        // an exception unwinds. Every parenthesis level passes through `unary` again, so
        // "((((1))))" counts five levels.
        explicit Nesting(Parser& p) : parser(p)
        {
            if (++parser.m_nesting > ExpressionEvaluator::MaxDepth)
                parser.tooDeep();
        }
        ~Nesting() { --parser.m_nesting; }
        Nesting(const Nesting&) = delete;
        Nesting& operator=(const Nesting&) = delete;
    };
    void expect(const char* op)
    {
        if (!isOp(op))
            fail(QStringLiteral("se esperaba '%1'").arg(QLatin1String(op)));
        next();
    }

    // A node's depth is one more than its deepest argument. This check bounds flat chains such as
    // 1+1+1+..., which nest the tree deeply without nesting parser calls; the evaluator recurses
    // as deep as the tree.
    ExprPtr make(ExprNode::Kind kind, QString name, std::vector<ExprPtr> args = {}) const
    {
        auto n = std::make_shared<ExprNode>();
        n->kind = kind;
        n->name = std::move(name);
        n->args = std::move(args);
        for (const ExprPtr& a : n->args)
            n->depth = std::max(n->depth, a->depth + 1);
        if (n->depth > ExpressionEvaluator::MaxDepth)
            tooDeep();
        return n;
    }

    ExprPtr orExpr()
    {
        ExprPtr left = andExpr();
        // The loop makes OR left-associative: a or b or c becomes (a or b) or c.
        while (isWord("or")) {
            next();
            left = make(ExprNode::Kind::Binary, QStringLiteral("OR"), {left, andExpr()});
        }
        return left;
    }
    ExprPtr andExpr()
    {
        ExprPtr left = comparison();
        while (isWord("and")) {
            next();
            left = make(ExprNode::Kind::Binary, QStringLiteral("AND"), {left, comparison()});
        }
        return left;
    }
    ExprPtr comparison()
    {
        ExprPtr left = additive();
        // At most one comparison is taken. In "1 < 2 < 3" the second '<' is left over and
        // `parseAll` rejects it.
        for (const char* op : {"=", "<>", "<=", ">=", "<", ">"}) {
            if (isOp(op)) {
                next();
                return make(ExprNode::Kind::Binary, QLatin1String(op), {left, additive()});
            }
        }
        return left;
    }
    ExprPtr additive()
    {
        ExprPtr left = term();
        while (isOp("+") || isOp("-")) {
            const QString op = next().text;
            left = make(ExprNode::Kind::Binary, op, {left, term()});
        }
        return left;
    }
    ExprPtr term()
    {
        ExprPtr left = unary();
        while (isOp("*") || isOp("/") || isWord("div") || isWord("mod")) {
            // div and mod are uppercased so `binary` sees "DIV" and "MOD"; "*" and "/" pass
            // through unchanged.
            const QString op = next().text.toUpper();
            left = make(ExprNode::Kind::Binary, op, {left, unary()});
        }
        return left;
    }
    ExprPtr unary()
    {
        const Nesting nesting(*this);
        if (isOp("-")) {
            next();
            return make(ExprNode::Kind::Unary, QStringLiteral("-"), {unary()});
        }
        // Unary plus builds no node; "+x" parses as x.
        if (isOp("+")) {
            next();
            return unary();
        }
        if (isWord("not")) {
            next();
            return make(ExprNode::Kind::Unary, QStringLiteral("NOT"), {unary()});
        }
        return primary();
    }
    ExprPtr reference()
    {
        // After '<': Dataset."Column", Dataset.Column or a variable name.
        const Token name = next();
        // Only an identifier may follow '<', so <'x'> is rejected.
        if (name.type != Token::Type::Ident)
            fail(QStringLiteral("se esperaba un nombre después de '<'"));
        ExprPtr result = fieldOrVariable(name.text);
        expect(">");
        return result;
    }
    ExprPtr fieldOrVariable(const QString& name)
    {
        // A Field node is built only when the dot is followed by a quoted name or an identifier.
        // It is made directly with depth 0 because it has no arguments. "X." stays variable X and
        // leaves the dot for the caller to reject.
        if (isOp(".") &&
            (peek(1).type == Token::Type::QuotedName || peek(1).type == Token::Type::Ident)) {
            next();
            auto n = std::make_shared<ExprNode>();
            n->kind = ExprNode::Kind::Field;
            n->name = name;
            n->column = next().text;
            return n;
        }
        return make(ExprNode::Kind::Variable, name);
    }
    ExprPtr primary()
    {
        const Token t = peek();
        switch (t.type) {
        case Token::Type::Number: {
            next();
            auto n = std::make_shared<ExprNode>();
            bool ok = true;
            // A number with a dot becomes a double, otherwise a qint64. 9223372036854775808 fails
            // `toLongLong` and is reported as too large.
            if (t.text.contains(u'.'))
                n->literal = t.text.toDouble(&ok);
            else
                n->literal = t.text.toLongLong(&ok);
            if (!ok)
                fail(QStringLiteral("el número %1 es demasiado grande").arg(t.text));
            return n;
        }
        case Token::Type::String: {
            next();
            auto n = std::make_shared<ExprNode>();
            n->literal = t.text;
            return n;
        }
        case Token::Type::Ident: {
            next();
            // An identifier followed by '(' is a call, with its name uppercased so function names
            // ignore case; "F()" has no arguments.
            if (isOp("(")) {
                next();
                std::vector<ExprPtr> args;
                if (!isOp(")")) {
                    args.push_back(orExpr());
                    while (isOp(",")) {
                        next();
                        args.push_back(orExpr());
                    }
                }
                expect(")");
                return make(ExprNode::Kind::Call, t.text.toUpper(), std::move(args));
            }
            const QString upper = t.text.toUpper();
            // TRUE and FALSE in any case become boolean literals, not variables.
            if (upper == u"TRUE" || upper == u"FALSE") {
                auto n = std::make_shared<ExprNode>();
                n->literal = upper == u"TRUE";
                return n;
            }
            // DATE, TIME and NOW may be written without parentheses and become calls with no
            // arguments.
            if (upper == u"DATE" || upper == u"TIME" || upper == u"NOW")
                return make(ExprNode::Kind::Call, upper);
            return fieldOrVariable(t.text);
        }
        case Token::Type::Op:
            if (t.text == u"(") {
                next();
                ExprPtr e = orExpr();
                expect(")");
                return e;
            }
            // In operand position '<' starts a reference; in operator position it was already
            // taken by `comparison`.
            if (t.text == u"<") {
                next();
                return reference();
            }
            fail(QStringLiteral("'%1' inesperado").arg(t.text));
        // A double-quoted name on its own is an error; it is valid only after "Dataset.".
        case Token::Type::QuotedName:
            fail(QStringLiteral("falta el nombre del dataset antes de \"%1\"").arg(t.text));
        case Token::Type::End:
            fail(QStringLiteral("la expresión termina antes de tiempo"));
        }
        fail(QString());
    }

    QString m_text;
    QList<Token> m_tokens;
    int m_pos = 0;
    int m_nesting = 0;
};

using namespace value;

// Only a QString counts as text here; other string-like types fall through to the other rules.
bool isText(const QVariant& v)
{
    return v.typeId() == QMetaType::QString;
}

bool isDate(const QVariant& v)
{
    return v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate ||
           v.typeId() == QMetaType::QTime;
}

QVariant money(core::Money m)
{
    return QVariant::fromValue(m);
}

// Decides the order for all six comparisons, trying these cases in turn: both numeric (null counts
// as numeric), compared as money if either side is money and as doubles otherwise; both dates;
// money against text that parses as money; a number against text that parses as a double; and
// finally the locale texts. For example 5 against " 5.0 " compares equal as doubles, while 'abc'
// against 5 compares the texts.
int compareValues(const QVariant& a, const QVariant& b, const QLocale& locale)
{
    auto numeric = [](const QVariant& v) {
        return v.isNull() || isNumber(v);
    };
    if (numeric(a) && numeric(b)) {
        if (isMoney(a) || isMoney(b)) {
            const auto x = toMoney(a);
            const auto y = toMoney(b);
            return x < y ? -1 : (x > y ? 1 : 0);
        }
        const double x = toDouble(a);
        const double y = toDouble(b);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    // Any mix of QDate, QTime and QDateTime is compared after conversion to QDateTime.
    if (isDate(a) && isDate(b)) {
        const QDateTime x = toDateTime(a);
        const QDateTime y = toDateTime(b);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    // An amount against a text is compared exactly when the text is one.
    if ((isMoney(a) && isText(b)) || (isText(a) && isMoney(b))) {
        if (const std::optional<core::Money> other =
                core::Money::fromText((isText(a) ? a : b).toString().trimmed())) {
            const core::Money x = isText(a) ? *other : toMoney(a);
            const core::Money y = isText(b) ? *other : toMoney(b);
            return x < y ? -1 : (x > y ? 1 : 0);
        }
    }
    if ((isNumber(a) && isText(b)) || (isText(a) && isNumber(b))) {
        bool ok = false;
        const double other = (isText(a) ? a : b).toString().trimmed().toDouble(&ok);
        if (ok) {
            const double x = isText(a) ? other : toDouble(a);
            const double y = isText(b) ? other : toDouble(b);
            return x < y ? -1 : (x > y ? 1 : 0);
        }
    }
    // The fallback compares the displayed texts case-sensitively, so 'a' and 'A' are unequal.
    return QString::compare(toText(a, locale), toText(b, locale));
}

// Whole-number arithmetic is checked: a template must never print a
// wrapped-around number nor bring the program down with a division trap.
[[noreturn]] void overflow(const QString& what)
{
    throw ExpressionError(
        QStringLiteral("El resultado de %1 no cabe en un número entero").arg(what));
}

qint64 checkedAdd(qint64 a, qint64 b, const QString& op)
{
    qint64 r = 0;
    // `op` selects the builtin, so one function checks both + and -; any other `op` subtracts.
    if (op == u"+" ? __builtin_add_overflow(a, b, &r) : __builtin_sub_overflow(a, b, &r))
        overflow(QStringLiteral("%1 %2 %3").arg(a).arg(op).arg(b));
    return r;
}

qint64 checkedMul(qint64 a, qint64 b)
{
    qint64 r = 0;
    if (__builtin_mul_overflow(a, b, &r))
        overflow(QStringLiteral("%1 * %2").arg(a).arg(b));
    return r;
}

qint64 checkedNeg(qint64 a)
{
    // The smallest qint64 has no positive counterpart, so negating it overflows.
    if (a == std::numeric_limits<qint64>::min())
        overflow(QStringLiteral("-(%1)").arg(a));
    return -a;
}

// A double as a whole number, or an error when it has none.
qint64 wholeFromDouble(double d)
{
    // 2^63: the first double past the largest whole number.
    constexpr double Limit = 9223372036854775808.0;
    // Accepts [-2^63, 2^63) and rejects NaN and infinities, so the cast below stays defined.
    if (!std::isfinite(d) || d < -Limit || d >= Limit)
        throw ExpressionError(QStringLiteral("El número %1 no cabe en un número entero")
                                  .arg(QString::number(d, 'g', 17)));
    return qint64(d);
}

// Exact for whole numbers; anything else is truncated toward zero, as div
// and mod take their operands.
qint64 wholeOf(const QVariant& v)
{
    // Unsigned 64-bit values take the double path, so one above the qint64 range raises an error
    // instead of wrapping.
    if (isWhole(v) && v.typeId() != QMetaType::ULongLong)
        return v.toLongLong();
    // Truncates toward zero: 7.9 gives 7 and -7.9 gives -7.
    return wholeFromDouble(std::trunc(toDouble(v)));
}

} // namespace

// Trees are cached by their exact text and shared between callers. A parse error throws before
// insertion, so bad text is parsed again on every use. Once MaxCachedTexts entries are held, the
// whole cache is emptied before the next one is added.
ExprPtr ExpressionEvaluator::parse(const QString& expression)
{
    const auto found = m_cache.constFind(expression);
    if (found != m_cache.constEnd())
        return *found;
    ExprPtr parsed = Parser(expression).parseAll();
    if (m_cache.size() >= MaxCachedTexts)
        m_cache.clear();
    m_cache.insert(expression, parsed);
    return parsed;
}

QVariant ExpressionEvaluator::evaluate(const QString& expression, ExpressionScope& scope)
{
    return evaluate(*parse(expression), scope);
}

QVariant ExpressionEvaluator::evaluate(const ExprNode& node, ExpressionScope& scope)
{
    switch (node.kind) {
    case ExprNode::Kind::Literal:
        return node.literal;
    case ExprNode::Kind::Field: {
        // An empty result from the scope is reported as a missing dataset.
        const auto v = scope.field(node.name, node.column);
        if (!v)
            throw ExpressionError(QStringLiteral("No existe el dataset \"%1\"").arg(node.name));
        return *v;
    }
    case ExprNode::Kind::Variable: {
        const auto v = scope.variable(node.name);
        if (!v)
            throw ExpressionError(QStringLiteral("No existe la variable \"%1\"").arg(node.name));
        return *v;
    }
    case ExprNode::Kind::Unary: {
        const QVariant v = evaluate(*node.args[0], scope);
        if (node.name == u"NOT")
            return !toBool(v);
        // Negation keeps the kind: money stays money, a whole number stays whole with an overflow
        // check, and anything else becomes a negated double.
        if (isMoney(v))
            return money(-v.value<core::Money>());
        if (isWhole(v))
            return checkedNeg(wholeOf(v));
        return -toDouble(v);
    }
    case ExprNode::Kind::Binary: {
        // The C++ operators short-circuit, so the right side is not evaluated, and its errors are
        // not raised, when the left already decides; the result is always a bool.
        if (node.name == u"AND")
            return toBool(evaluate(*node.args[0], scope)) && toBool(evaluate(*node.args[1], scope));
        if (node.name == u"OR")
            return toBool(evaluate(*node.args[0], scope)) || toBool(evaluate(*node.args[1], scope));
        return binary(node.name, evaluate(*node.args[0], scope), evaluate(*node.args[1], scope));
    }
    case ExprNode::Kind::Call:
        return call(node, scope);
    }
    return {};
}

QVariant ExpressionEvaluator::binary(const QString& op, const QVariant& a, const QVariant& b) const
{
    if (op == u"=" || op == u"<>" || op == u"<" || op == u">" || op == u"<=" || op == u">=") {
        const int c = compareValues(a, b, m_locale);
        if (op == u"=")
            return c == 0;
        if (op == u"<>")
            return c != 0;
        if (op == u"<")
            return c < 0;
        if (op == u">")
            return c > 0;
        if (op == u"<=")
            return c <= 0;
        return c >= 0;
    }
    // '+' with any text or date operand joins the two displayed texts, so a date plus 1 produces
    // text rather than a later date.
    if (op == u"+" && (isText(a) || isText(b) || isDate(a) || isDate(b)))
        return toText(a, m_locale) + toText(b, m_locale);
    // A non-null operand that is not a number must be text that parses as a double after trimming,
    // otherwise evaluation stops; 'abc' * 2 fails here.
    auto check = [&](const QVariant& v) {
        if (!v.isNull() && !isNumber(v)) {
            bool ok = false;
            v.toString().trimmed().toDouble(&ok);
            if (!ok)
                throw ExpressionError(
                    QStringLiteral("'%1' no es un número").arg(toText(v, m_locale)));
        }
    };
    check(a);
    check(b);
    if (op == u"+" || op == u"-") {
        // Any money operand makes the sum or difference money.
        if (isMoney(a) || isMoney(b))
            return money(op == u"+" ? toMoney(a) + toMoney(b) : toMoney(a) - toMoney(b));
        // Null counts as 0 when added to a whole number, so the sum stays an exact checked qint64.
        if ((isWhole(a) || a.isNull()) && (isWhole(b) || b.isNull()))
            return checkedAdd(a.isNull() ? 0 : wholeOf(a), b.isNull() ? 0 : wholeOf(b), op);
        return op == u"+" ? toDouble(a) + toDouble(b) : toDouble(a) - toDouble(b);
    }
    // Money by a number: the number as the exact decimal it was written as,
    // one rounding to the ten-thousandth.
    auto factor = [](double number) {
        const auto f = core::Rate::fromFactor(number);
        if (!f)
            throw ExpressionError(QStringLiteral("Número fuera de rango"));
        return *f;
    };
    // A product past what money can hold stops the expression, not the program.
    auto exactly = [](const auto& compute) {
        try {
            return money(compute());
        } catch (const std::overflow_error&) {
            throw ExpressionError(QStringLiteral("Importe fuera de rango"));
        }
    };
    if (op == u"*") {
        // Money times a number and a number times money both scale the money by the number's Rate.
        // When both sides are money, `a` is read as a double factor.
        if (isMoney(a) && !isMoney(b))
            return exactly([&] { return toMoney(a).times(factor(toDouble(b))); });
        if (isMoney(b))
            return exactly([&] { return toMoney(b).times(factor(toDouble(a))); });
        if (isWhole(a) && isWhole(b))
            return checkedMul(wholeOf(a), wholeOf(b));
        return toDouble(a) * toDouble(b);
    }
    // Both operands are truncated to whole numbers first. 10 div 0.5 reaches a zero divisor even
    // though 0.5 is not zero, which the second message explains.
    if (op == u"DIV" || op == u"MOD") {
        const qint64 x = wholeOf(a);
        const qint64 y = wholeOf(b);
        if (y == 0) {
            if (toDouble(b) == 0)
                throw ExpressionError(QStringLiteral("División entre cero"));
            throw ExpressionError(
                QStringLiteral("División entre cero: %1 vale 0 como número entero en %2")
                    .arg(toText(b, m_locale), op.toLower()));
        }
        // The one quotient that does not fit, and a trap on most processors.
        if (y == -1)
            return op == u"DIV" ? checkedNeg(x) : qint64(0);
        // C++ division truncates toward zero: -7 div 2 is -3 and -7 mod 2 is -1.
        return op == u"DIV" ? x / y : x % y;
    }
    // '/' yields a double except for money divided by a non-money number; money divided by money
    // is plain double division.
    if (op == u"/") {
        if (toDouble(b) == 0)
            throw ExpressionError(QStringLiteral("División entre cero"));
        if (isMoney(a) && !isMoney(b)) {
            const core::Rate divisor = factor(toDouble(b));
            // A divisor that is nonzero as a double can still give a zero Rate, which is rejected
            // before dividing.
            if (divisor.isZero())
                throw ExpressionError(QStringLiteral("División entre cero"));
            return exactly([&] { return toMoney(a).dividedBy(divisor); });
        }
        return toDouble(a) / toDouble(b);
    }
    throw ExpressionError(QStringLiteral("Operador desconocido %1").arg(op));
}

// Names arrive uppercased from the parser. Arguments are evaluated only when a branch asks for
// them through `arg`, so IIF evaluates its condition and a single branch.
QVariant ExpressionEvaluator::call(const ExprNode& node, ExpressionScope& scope)
{
    const QString& f = node.name;
    const auto& args = node.args;
    auto need = [&](std::size_t min, std::size_t max) {
        if (args.size() < min || args.size() > max)
            throw ExpressionError(QStringLiteral("Número de parámetros incorrecto en %1").arg(f));
    };
    auto arg = [&](std::size_t i) {
        return evaluate(*args[i], scope);
    };
    auto text = [&](std::size_t i) {
        return toText(arg(i), m_locale);
    };
    // A bare name argument is taken as the band name itself rather than evaluated, so
    // SUM(<V."Total">, Band1) passes "Band1". Any other expression is evaluated to text, and a
    // missing argument gives an empty name.
    auto bandName = [&](std::size_t i) -> QString {
        if (i >= args.size())
            return {};
        if (args[i]->kind == ExprNode::Kind::Variable)
            return args[i]->name;
        return toText(evaluate(*args[i], scope), m_locale);
    };

    if (f == u"SUM" || f == u"AVG" || f == u"MIN" || f == u"MAX") {
        need(1, 3);
        const AggregateKind kind = f == u"SUM"   ? AggregateKind::Sum
                                   : f == u"AVG" ? AggregateKind::Avg
                                   : f == u"MIN" ? AggregateKind::Min
                                                 : AggregateKind::Max;
        // The first argument is passed as an unevaluated node so the scope can evaluate it for
        // each row with this evaluator.
        return scope.aggregate(kind, args[0].get(), bandName(1), *this);
    }
    if (f == u"COUNT") {
        need(0, 2);
        return scope.aggregate(AggregateKind::Count, nullptr, bandName(0), *this);
    }
    if (f == u"IIF") {
        need(3, 3);
        return toBool(arg(0)) ? arg(1) : arg(2);
    }
    if (f == u"FORMATFLOAT") {
        need(2, 2);
        const QVariant v = arg(1);
        // Money goes to the money overload so its exact value is formatted, not a double.
        if (isMoney(v))
            return formatFloat(text(0), v.value<core::Money>(), m_locale);
        return formatFloat(text(0), toDouble(v), m_locale);
    }
    if (f == u"FORMATDATETIME") {
        need(2, 2);
        return formatDateTime(text(0), toDateTime(arg(1)), m_locale);
    }
    if (f == u"FORMATCURRENCY") {
        need(1, 1);
        return toMoney(arg(0)).format(m_locale);
    }
    if (f == u"UPPERCASE") {
        need(1, 1);
        return text(0).toUpper();
    }
    if (f == u"LOWERCASE") {
        need(1, 1);
        return text(0).toLower();
    }
    if (f == u"TRIM") {
        need(1, 1);
        return text(0).trimmed();
    }
    if (f == u"LENGTH") {
        need(1, 1);
        // The length is counted in UTF-16 code units.
        return qint64(text(0).size());
    }
    if (f == u"COPY") {
        need(2, 3);
        const QString s = text(0);
        // Positions start at 1 and a start below 1 is treated as 1. Without a count the rest of
        // the text is taken; COPY('abcdef', 2, 3) gives "bcd", and a start past the end gives
        // empty text.
        const qint64 start = qMax<qint64>(1, wholeOf(arg(1)));
        const qint64 count = args.size() > 2 ? wholeOf(arg(2)) : qint64(s.size());
        if (count <= 0 || start > s.size())
            return QString();
        return s.mid(start - 1, count);
    }
    if (f == u"POS") {
        need(2, 2);
        // Returns the 1-based position of the first text inside the second, or 0 when absent:
        // POS('c', 'abc') is 3.
        return qint64(text(1).indexOf(text(0)) + 1);
    }
    if (f == u"INTTOSTR") {
        need(1, 1);
        const QVariant v = arg(0);
        if (isWhole(v))
            return QString::number(wholeOf(v));
        // std::round moves halves away from zero, so 2.5 gives "3" and -2.5 gives "-3".
        return QString::number(wholeFromDouble(std::round(toDouble(v))));
    }
    if (f == u"FLOATTOSTR") {
        need(1, 1);
        return toText(toDouble(arg(0)), m_locale);
    }
    if (f == u"STRTOFLOAT" || f == u"STRTOINT") {
        need(1, 1);
        bool ok = false;
        const QString s = text(0).trimmed();
        const double d = s.toDouble(&ok);
        if (!ok)
            throw ExpressionError(QStringLiteral("'%1' no es un número").arg(s));
        if (f == u"STRTOINT")
            return wholeFromDouble(std::trunc(d));
        return d;
    }
    if (f == u"ROUND") {
        need(1, 1);
        const QVariant v = arg(0);
        // Money keeps its type and rounds half-even to no decimals.
        if (isMoney(v))
            return money(v.value<core::Money>().roundedHalfEven(0));
        if (isWhole(v))
            return wholeOf(v);
        // std::nearbyint follows the current rounding mode, which by default takes halves to even:
        // 2.5 gives 2 and 3.5 gives 4.
        return wholeFromDouble(std::nearbyint(toDouble(v)));
    }
    // DATE, TIME and NOW read the clock on every evaluation; cached trees do not fix their values.
    if (f == u"DATE") {
        need(0, 0);
        return QDate::currentDate();
    }
    if (f == u"TIME") {
        need(0, 0);
        return QTime::currentTime();
    }
    if (f == u"NOW") {
        need(0, 0);
        return QDateTime::currentDateTime();
    }
    throw ExpressionError(QStringLiteral("Función desconocida %1").arg(f));
}

namespace {

// Index of the ']' closing the '[' at `open`, skipping quoted text and
// nested brackets; -1 when there is none.
int closingBracket(const QString& text, int open)
{
    // Scanning starts at the opening '[', so depth becomes 1 at once. Quotes count only inside
    // brackets, which lets "[IIF(x, ']', 'y')]" skip the quoted ']'. In "[a[b]]" the outer ']' is
    // returned.
    int depth = 0;
    QChar quote;
    for (int i = open; i < text.size(); ++i) {
        const QChar c = text[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if ((c == u'\'' || c == u'"') && depth > 0)
            quote = c;
        else if (c == u'[')
            ++depth;
        else if (c == u']' && --depth == 0)
            return i;
    }
    return -1;
}

} // namespace

QString ExpressionEvaluator::expandText(const QString& text, const DisplayFormat& format,
                                        ExpressionScope& scope)
{
    // Text without '[' is returned as given, with nothing parsed.
    if (!text.contains(u'['))
        return text;
    QString out;
    int i = 0;
    while (i < text.size()) {
        const int open = int(text.indexOf(u'[', i));
        if (open < 0) {
            out += text.mid(i);
            break;
        }
        out += text.mid(i, open - i);
        const int close = closingBracket(text, open);
        // An unmatched '[' stops the whole text with an error.
        if (close < 0)
            throw ExpressionError(QStringLiteral("Falta ']' en: %1").arg(text));
        const QString expression = text.mid(open + 1, close - open - 1);
        // Text outside the brackets is copied as it is, and each inner expression is replaced by
        // its value shown with `format` and the locale.
        out += display(evaluate(expression, scope), format, m_locale);
        i = close + 1;
    }
    return out;
}

// Uses the same scan as `expandText` without evaluating anything. It stops quietly at the first
// unmatched '[', returning the expressions found before it.
QStringList ExpressionEvaluator::expressionsIn(const QString& text)
{
    QStringList out;
    int i = 0;
    while (true) {
        const int open = int(text.indexOf(u'[', i));
        if (open < 0)
            break;
        const int close = closingBracket(text, open);
        if (close < 0)
            break;
        out << text.mid(open + 1, close - open - 1);
        i = close + 1;
    }
    return out;
}

} // namespace nopalia::reports
