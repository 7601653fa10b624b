#pragma once
// Store files: one value per file, read lazily on first use, cached behind a lock and written
// whole and atomically (`<name>.tmp` beside the target, flushed, renamed over it, folder flushed).
// The file format is a policy (indented JSON, compact JSON, TOML, JSON Lines); each area owns
// its stores and says what a missing or unreadable file turns into.

#include <atomic>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/codec.hpp"
#include "core/error.hpp"
#include "core/json.hpp"
#include "core/toml.hpp"

namespace orv {

namespace fs = std::filesystem;

// Writes `bytes` to `<target>.tmp` in the target's folder, flushes it to disk, renames it over
// the target and flushes the folder, so that a reader (or a crash) sees the old file or the new
// one, never a mixture. A new file gets the mode of the file it replaces.
Result<void> write_file_atomic(const fs::path& target, std::string_view bytes);

// Creates or truncates `path`, writes `bytes` and flushes them to disk before returning.
Result<void> write_file_synced(const fs::path& path, std::string_view bytes);

// Everything left to read from an open descriptor (kept open), as bytes.
Result<std::string> read_to_end(int fd);

// The whole file as text; a file that is not valid UTF-8 is an I/O error.
Result<std::string> read_text_file(const fs::path& path);

// Whether the path's metadata can be read (following links).
bool path_exists(const fs::path& path);

namespace store {

// Indented JSON with two spaces; read strictly (duplicate members and trailing text refused).
template <class T> struct JsonFormat {
    Result<T> decode(std::string_view text) const {
        auto r = codec::decode_text<T>(text);
        if (!r) return fail(AppError::json(r.error().text()));
        return std::move(*r);
    }
    Result<std::string> encode(const T& v) const { return json::to_pretty(codec::encode(v)); }
};

// Compact JSON; read strictly.
template <class T> struct CompactJsonFormat {
    Result<T> decode(std::string_view text) const { return JsonFormat<T>{}.decode(text); }
    Result<std::string> encode(const T& v) const { return json::to_text(codec::encode(v)); }
};

// TOML through the ordered emitter.
template <class T> struct TomlFormat {
    toml::EmitOptions emit;
    Result<T> decode(std::string_view text) const { return toml::decode<T>(text); }
    Result<std::string> encode(const T& v) const { return toml::encode(v, emit); }
};

// JSON Lines: one compact record a line; blank lines are skipped when reading.
template <class E> struct JsonLinesFormat {
    Result<std::vector<E>> decode(std::string_view text) const {
        std::vector<E> out;
        std::size_t line_no = 0;
        while (!text.empty()) {
            ++line_no;
            auto nl = text.find('\n');
            auto line = text.substr(0, nl);
            text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
            if (line.find_first_not_of(" \t\r") == std::string_view::npos) continue;
            auto r = codec::decode_text<E>(line);
            if (!r) return fail(AppError::json("line " + std::to_string(line_no) + ": " + r.error().text()));
            out.push_back(std::move(*r));
        }
        return out;
    }
    Result<std::string> encode(const std::vector<E>& v) const {
        std::string out;
        for (const auto& e : v) {
            json::write(codec::encode(e), out, false);
            out += '\n';
        }
        return out;
    }
};

enum class FailureLevel : std::uint8_t { Warn, Debug };

template <class T> struct Options {
    // Logger target and text of the line that reports a failed first load; the error's
    // display text follows the text.
    std::string log_target = "orvane_lib::store";
    std::string failure_text = "store load failed, starting empty: ";
    FailureLevel failure_level = FailureLevel::Warn;
    // The value of a missing file (T{} when unset), written at once when `write_default`.
    std::function<T()> make_default;
    bool write_default = false;
    // The value after a failed first load (`make_default` when unset); it is not written.
    std::function<T()> fallback;
    // When false the cache starts from the fallback and only reload() reads the file.
    bool load_on_first_use = true;
    // An unreadable file is moved aside to `<name>.unreadable` before the first save replaces it.
    bool keep_unreadable = false;
};

namespace detail {
void log_load_failure(std::string_view target, FailureLevel level, std::string_view text, const AppError& e);
// Moves an unreadable store file aside so that the next save does not destroy it.
void set_aside_unreadable(const fs::path& path, std::string_view target);
} // namespace detail

} // namespace store

template <class T, class Format = store::JsonFormat<T>> class Store {
public:
    using PathFn = std::function<Result<fs::path>()>;

    explicit Store(PathFn path, store::Options<T> options = {}, Format format = {})
        : path_(std::move(path)), opts_(std::move(options)), format_(std::move(format)) {}

    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    // The file's path, resolved (and its folder prepared) anew on every call.
    Result<fs::path> path() const { return path_(); }

    // Reads the file: a missing file gives the default value (written when the options say so);
    // an unreadable one gives its error. The cache is not touched.
    Result<T> load_from_disk() const {
        auto p = ORV_TRY(path_());
        if (!path_exists(p)) {
            T v = make_default();
            if (opts_.write_default) ORV_TRY(write_to(p, v));
            return v;
        }
        auto text = ORV_TRY(read_text_file(p));
        return format_.decode(text);
    }

    // Writes `v` to the file without touching the cache.
    Result<void> save_value(const T& v) const {
        auto p = ORV_TRY(path_());
        return write_to(p, v);
    }

    // Runs fn(const T&) under the shared lock, loading the store first when needed.
    template <class F> decltype(auto) read(F&& fn) {
        ensure_loaded();
        std::shared_lock lock(mu_);
        return std::forward<F>(fn)(static_cast<const T&>(*value_));
    }

    T snapshot() {
        return read([](const T& v) { return v; });
    }

    // Runs fn(T&) under the exclusive lock and saves while still holding it. When fn returns
    // bool, false means "nothing changed" and nothing is written. A failed save keeps the
    // change in memory and returns the error.
    template <class F> Result<void> write(F&& fn) {
        ensure_loaded();
        std::unique_lock lock(mu_);
        if constexpr (std::is_same_v<std::invoke_result_t<F, T&>, bool>) {
            if (!std::forward<F>(fn)(*value_)) return {};
        } else {
            std::forward<F>(fn)(*value_);
        }
        return save_locked();
    }

    Result<void> save() {
        ensure_loaded();
        std::unique_lock lock(mu_);
        return save_locked();
    }

    // Writes `v` and makes it the cached value only when the write succeeded.
    Result<void> replace(T v) {
        std::unique_lock lock(mu_);
        auto p = ORV_TRY(path_());
        set_aside_if_needed(p);
        ORV_TRY(write_to(p, v));
        value_ = std::move(v);
        loaded_.store(true, std::memory_order_release);
        return {};
    }

    // Reads the file again; on success it replaces the cached value, on failure the cache stays.
    Result<T> reload() {
        std::unique_lock lock(mu_);
        auto r = load_from_disk();
        if (!r) return r;
        value_ = *r;
        unreadable_.reset();
        loaded_.store(true, std::memory_order_release);
        return r;
    }

    // Forgets the cached value; the next use reads the file again.
    void reset() {
        std::unique_lock lock(mu_);
        value_.reset();
        unreadable_.reset();
        loaded_.store(false, std::memory_order_release);
    }

private:
    T make_default() const { return opts_.make_default ? opts_.make_default() : T{}; }
    T fallback() const { return opts_.fallback ? opts_.fallback() : make_default(); }

    // Saves share one temporary file name, so two of them must never overlap.
    Result<void> write_to(const fs::path& p, const T& v) const {
        auto text = ORV_TRY(format_.encode(v));
        std::lock_guard lock(save_mu_);
        return write_file_atomic(p, text);
    }

    void ensure_loaded() {
        if (loaded_.load(std::memory_order_acquire)) return;
        std::unique_lock lock(mu_);
        if (loaded_.load(std::memory_order_relaxed)) return;
        if (!opts_.load_on_first_use) {
            value_ = fallback();
        } else if (auto r = load_from_disk()) {
            value_ = std::move(*r);
        } else {
            store::detail::log_load_failure(opts_.log_target, opts_.failure_level, opts_.failure_text, r.error());
            if (opts_.keep_unreadable) {
                if (auto p = path_(); p && path_exists(*p)) unreadable_ = *p;
            }
            value_ = fallback();
        }
        loaded_.store(true, std::memory_order_release);
    }

    void set_aside_if_needed(const fs::path& p) {
        if (!unreadable_) return;
        if (*unreadable_ == p) store::detail::set_aside_unreadable(p, opts_.log_target);
        unreadable_.reset();
    }

    Result<void> save_locked() {
        auto p = ORV_TRY(path_());
        set_aside_if_needed(p);
        return write_to(p, *value_);
    }

    PathFn path_;
    store::Options<T> opts_;
    Format format_;
    mutable std::shared_mutex mu_;
    mutable std::mutex save_mu_; // taken after mu_ when both are held
    std::optional<T> value_;
    std::atomic<bool> loaded_{false};
    std::optional<fs::path> unreadable_;
};

} // namespace orv
