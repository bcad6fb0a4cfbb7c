#pragma once

#include <QString>

#include <utility>
#include <variant>

// Why something failed, in the shape the error reporter takes: a description for the user, and
// where it is known the failing library's code and name (SQLite's result code and "SQLite").
struct Failure
{
    QString description;
    int number = 0;
    QString source = {};
};

// A value or the failure that prevented it: the one return shape of store and client calls.
//   Result<int> count = table.count();
//   if (!count) return count.failure();
template <typename T>
class [[nodiscard]] Result
{
public:
    Result(T value) : m_state(std::in_place_index<0>, std::move(value)) {}
    Result(Failure failure) : m_state(std::in_place_index<1>, std::move(failure)) {}

    bool ok() const { return m_state.index() == 0; }
    explicit operator bool() const { return ok(); }

    // Only when ok().
    const T &value() const & { return std::get<0>(m_state); }
    T &value() & { return std::get<0>(m_state); }
    T &&value() && { return std::get<0>(std::move(m_state)); }
    const T &operator*() const & { return value(); }
    const T *operator->() const { return &value(); }
    T valueOr(T fallback) const { return ok() ? value() : std::move(fallback); }

    // Only when !ok().
    const Failure &failure() const { return std::get<1>(m_state); }
    QString error() const { return ok() ? QString() : failure().description; }

private:
    std::variant<T, Failure> m_state;
};

// For calls that give no value: success, or the failure.
template <>
class [[nodiscard]] Result<void>
{
public:
    Result() = default;
    Result(Failure failure) : m_failure(std::move(failure)), m_ok(false) {}

    bool ok() const { return m_ok; }
    explicit operator bool() const { return m_ok; }
    const Failure &failure() const { return m_failure; }
    QString error() const { return m_failure.description; }

private:
    Failure m_failure;
    bool m_ok = true;
};
