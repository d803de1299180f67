#pragma once

#include <QString>

#include <optional>
#include <utility>
#include <variant>

namespace nopalia::core {

// Why an operation did nothing, in words for the user. Logic gives it back
// as a value; only database errors are thrown.
struct Refusal
{
    QString message;
};

// The value of an operation, or the refusal that stopped it.
template <typename T> class [[nodiscard]] Expected
{
public:
    Expected(T value) : m_value(std::move(value)) {}
    Expected(Refusal refusal) : m_value(std::move(refusal)) {}

    bool ok() const { return m_value.index() == 0; }
    explicit operator bool() const { return ok(); }
    const T& value() const { return std::get<0>(m_value); }
    const T& operator*() const { return value(); }
    const T* operator->() const { return &value(); }
    // Empty when it did not refuse.
    QString refusal() const { return ok() ? QString() : std::get<1>(m_value).message; }

private:
    std::variant<T, Refusal> m_value;
};

// An operation that gives nothing but may refuse.
template <> class [[nodiscard]] Expected<void>
{
public:
    Expected() = default;
    Expected(Refusal refusal) : m_refusal(std::move(refusal)) {}

    bool ok() const { return !m_refusal.has_value(); }
    explicit operator bool() const { return ok(); }
    QString refusal() const { return ok() ? QString() : m_refusal->message; }

private:
    std::optional<Refusal> m_refusal;
};

} // namespace nopalia::core
