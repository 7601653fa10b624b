#pragma once
// The program-wide error value and the Result type every fallible call returns.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#include <tl/expected.hpp>

namespace orv {

// libgit2's own account of a failed call: its error class (git_error_t) and return code
// (git_error_code), as numbers so that core needs no libgit2 header.
struct GitFailure {
    int klass = 0;
    int code = -1;
    bool operator==(const GitFailure&) const = default;
};

class AppError {
public:
    // Order matters: it is the order the variants are documented and debug-printed in.
    enum class Kind : std::uint8_t { Git, Io, TomlDe, TomlSer, Json, Walk, Sqlite, RepoNotFound, Invalid, Other };

    AppError(Kind kind, std::string payload) : kind_(kind), payload_(std::move(payload)) {}

    // A Git error in the program's own words.
    static AppError git(std::string text) { return {Kind::Git, std::move(text)}; }
    // The Git error of a failed libgit2 call: libgit2's message with its class and code named
    // (git_error_text), and both kept as fields.
    static AppError libgit2(std::string_view message, int klass, int code);
    static AppError io(std::string system_message) { return {Kind::Io, std::move(system_message)}; }
    static AppError io(const std::error_code& ec);
    static AppError io_errno(int err);
    static AppError toml_de(std::string m) { return {Kind::TomlDe, std::move(m)}; }
    static AppError toml_ser(std::string m) { return {Kind::TomlSer, std::move(m)}; }
    static AppError json(std::string m) { return {Kind::Json, std::move(m)}; }
    static AppError walk(std::string m) { return {Kind::Walk, std::move(m)}; }
    static AppError sqlite(std::string m) { return {Kind::Sqlite, std::move(m)}; }
    static AppError repo_not_found(std::string path) { return {Kind::RepoNotFound, std::move(path)}; }
    static AppError invalid(std::string what) { return {Kind::Invalid, std::move(what)}; }
    static AppError other(std::string message) { return {Kind::Other, std::move(message)}; }

    Kind kind() const { return kind_; }
    // The payload's own text, without the variant's prefix.
    const std::string& payload() const { return payload_; }
    // The display text: the variant's prefix followed by the payload.
    std::string display() const;
    // Variant name and payload, for logs that want the variant.
    std::string debug() const;
    // libgit2's class and code when this is the error of a failed libgit2 call.
    const std::optional<GitFailure>& git_failure() const { return git_failure_; }

private:
    Kind kind_;
    std::string payload_;
    std::optional<GitFailure> git_failure_;
};

template <class T> using Result = tl::expected<T, AppError>;

inline tl::unexpected<AppError> fail(AppError e) { return tl::unexpected<AppError>(std::move(e)); }

// Text of a libgit2 error: its message, then its class and code where they say more.
std::string git_error_text(std::string_view message, int klass, int code);

// The error of the AI provider calls.
class AiProviderError {
public:
    enum class Kind : std::uint8_t { MissingApiKey, Http, Transport, Decode, BudgetExceeded, Other };

    static AiProviderError missing_api_key(std::string provider) {
        return {Kind::MissingApiKey, std::move(provider), 0};
    }
    static AiProviderError http(std::uint16_t status, std::string body) {
        return {Kind::Http, std::move(body), status};
    }
    static AiProviderError transport(std::string t) { return {Kind::Transport, std::move(t), 0}; }
    static AiProviderError decode(std::string t) { return {Kind::Decode, std::move(t), 0}; }
    static AiProviderError budget_exceeded(std::string t) { return {Kind::BudgetExceeded, std::move(t), 0}; }
    static AiProviderError other(std::string t) { return {Kind::Other, std::move(t), 0}; }

    Kind kind() const { return kind_; }
    const std::string& text() const { return text_; }
    std::uint16_t status() const { return status_; }
    std::string display() const;

private:
    AiProviderError(Kind k, std::string t, std::uint16_t s) : kind_(k), text_(std::move(t)), status_(s) {}
    Kind kind_;
    std::string text_;
    std::uint16_t status_;
};

namespace detail {
// The value of a successful result; nothing for Result<void>, so ORV_TRY works on both.
template <class T, class E> T try_take(tl::expected<T, E>&& r) { return std::move(r).value(); }
template <class T, class E> T try_take(const tl::expected<T, E>& r) { return r.value(); }
template <class E> void try_take(tl::expected<void, E>&&) {}
template <class E> void try_take(const tl::expected<void, E>&) {}
} // namespace detail

} // namespace orv

// Passes an error up to the caller, or yields the value: `auto v = ORV_TRY(call());`.
#define ORV_TRY(expr)                                                                                                  \
    ({                                                                                                                 \
        auto&& orv_try_r_ = (expr);                                                                                    \
        if (!orv_try_r_) return ::tl::unexpected(std::move(orv_try_r_).error());                                       \
        ::orv::detail::try_take(std::move(orv_try_r_));                                                                \
    })
