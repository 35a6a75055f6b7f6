// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <stdexcept>
#include <utility>
#include <variant>

#include "platform/Export.h"
#include "profile/Error.h"

namespace zembrit {

// Thrown by Result::value() when the result holds an error instead.
class ZEMBRIT_API BadResultAccess : public std::logic_error {
  public:
    explicit BadResultAccess(Error error)
        : std::logic_error(error.message), m_error(std::move(error)) {}
    const Error& error() const { return m_error; }

  private:
    Error m_error;
};

// A value or the Error that kept it from being made, as C++23's std::expected:
// true when it holds the value, which * and -> reach unchecked and value()
// reaches checked; error() only when it is false.
template <typename T>
class Result {
  public:
    Result(T value) : m_outcome(std::in_place_index<0>, std::move(value)) {}      // NOLINT
    Result(Error error) : m_outcome(std::in_place_index<1>, std::move(error)) {}  // NOLINT

    explicit operator bool() const { return m_outcome.index() == 0; }
    bool has_value() const { return m_outcome.index() == 0; }

    T& operator*() & { return *std::get_if<0>(&m_outcome); }
    const T& operator*() const& { return *std::get_if<0>(&m_outcome); }
    T&& operator*() && { return std::move(*std::get_if<0>(&m_outcome)); }
    T* operator->() { return std::get_if<0>(&m_outcome); }
    const T* operator->() const { return std::get_if<0>(&m_outcome); }

    T& value() & {
        Checked();
        return **this;
    }
    const T& value() const& {
        Checked();
        return **this;
    }
    T&& value() && {
        Checked();
        return std::move(**this);
    }

    const Error& error() const { return *std::get_if<1>(&m_outcome); }

  private:
    void Checked() const {
        if (!has_value()) throw BadResultAccess(error());
    }

    std::variant<T, Error> m_outcome;
};

// Success, or the Error that kept the operation from succeeding.
template <>
class Result<void> {
  public:
    Result() = default;
    Result(Error error) : m_error(std::move(error)) {}  // NOLINT

    explicit operator bool() const { return !m_error; }
    bool has_value() const { return !m_error; }
    void operator*() const {}
    void value() const {
        if (m_error) throw BadResultAccess(*m_error);
    }
    const Error& error() const { return *m_error; }

  private:
    std::optional<Error> m_error;
};

}  // namespace zembrit
