#pragma once
// Store files: one value per file, read lazily on first use, cached behind a lock and written
// whole and atomically (a fresh temporary file beside the target, flushed, renamed over it,
// folder flushed). Several processes share a store file: a change runs under an advisory lock
// on `<name>.lock` and applies to the file as it is at that moment, and a read serves the cache
// only while the file is still the one it was read from. The file format is a policy (indented
// JSON, compact JSON, TOML, JSON Lines); each area owns its stores and says what a missing or
// unreadable file turns into.

#include <sys/stat.h>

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
#include "core/fd.hpp"
#include "core/json.hpp"
#include "core/toml.hpp"

namespace orv {

namespace fs = std::filesystem;

// Writes `bytes` to a temporary file of its own beside the target (`<name>.tmp.XXXXXX`, so that
// writers never share one), flushes it to disk, renames it over the target and flushes the
// folder, so that a reader (or a crash) sees the old file or the new one, never a mixture. The
// new file gets `mode` when given, else the mode of the file it replaces, else 0666 less the
// umask.
Result<void> write_file_atomic(const fs::path& target, std::string_view bytes,
                               std::optional<mode_t> mode = std::nullopt);

// Creates or truncates `path`, writes `bytes` and flushes them to disk before returning.
Result<void> write_file_synced(const fs::path& path, std::string_view bytes);

// Appends `bytes` with a single write on an O_APPEND descriptor (the file is created with
// `mode` when missing), so that appends of several processes never interleave within a record.
Result<void> append_to_file(const fs::path& path, std::string_view bytes, mode_t mode = 0600);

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
    // Logger target and text of the line that reports a failed load; the error's display
    // text follows the text.
    std::string log_target = "orvane_lib::store";
    std::string failure_text = "store load failed, starting empty: ";
    FailureLevel failure_level = FailureLevel::Warn;
    // The value of a missing file (T{} when unset), written at once when `write_default`.
    std::function<T()> make_default;
    bool write_default = false;
    // The value after a failed load (`make_default` when unset); it is not written.
    std::function<T()> fallback;
    // When false the cache starts from the fallback: reads serve it until reload() or a change
    // has read the file.
    bool load_on_first_use = true;
    // An unreadable file is moved aside to `<name>.unreadable` before the next save replaces it.
    bool keep_unreadable = false;
    // Whether a change whose save failed stays in memory (to reach the file with the next
    // save); when false the cache goes back to what it was, as the file still is.
    bool keep_failed_change = true;
};

// What a store file was when it was read or written. A file that is there keeps its
// descriptor open, so that its inode number cannot be handed to a later file that might then
// pass for it with the same size and time stamps.
class FileMark {
public:
    enum class Kind : std::uint8_t { None, Missing, Unknown, File };

    FileMark() = default;
    static FileMark missing() { return FileMark(Kind::Missing); }
    // A path whose metadata cannot be read for another reason than its absence.
    static FileMark unknown() { return FileMark(Kind::Unknown); }
    // The file open at `fd`; None when its metadata cannot be read.
    static FileMark of(UniqueFd fd);
    // A file known only by its metadata (it could not be opened).
    static FileMark of(const struct stat& st);

    Kind kind() const { return kind_; }
    // Whether `path` still names the marked file (or is still missing or unknown).
    bool still(const fs::path& path) const;

private:
    explicit FileMark(Kind k) : kind_(k) {}
    Kind kind_ = Kind::None;
    UniqueFd fd_;
    struct stat st_ {};
};

// An exclusive advisory lock on `<target>.lock` (created beside the target when missing and
// never removed), held while the object lives. Processes that change a store file take it, so
// that their read-modify-write cycles run one after the other.
class FileLock {
public:
    static Result<FileLock> acquire(const fs::path& target);
    FileLock(FileLock&&) = default;
    FileLock& operator=(FileLock&&) = default;
    ~FileLock();

private:
    explicit FileLock(UniqueFd fd) : fd_(std::move(fd)) {}
    UniqueFd fd_;
};

namespace detail {
void log_load_failure(std::string_view target, FailureLevel level, std::string_view text, const AppError& e);
// Moves an unreadable store file aside so that the next save does not destroy it.
void set_aside_unreadable(const fs::path& path, std::string_view target);

// The file as it is now: its mark and, when it is there, its text.
struct Snapshot {
    FileMark mark;
    Result<std::string> text = std::string();
};
Snapshot read_snapshot(const fs::path& path);
// write_file_atomic, answering the new file's mark; callers hold the file lock, so temporary
// files of the target that a killed writer left are removed first.
Result<FileMark> write_marked(const fs::path& target, std::string_view bytes);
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
        return load(p, false).value;
    }

    // Writes `v` to the file without touching the cache (a later read notices the new file).
    Result<void> save_value(const T& v) const {
        auto p = ORV_TRY(path_());
        auto text = ORV_TRY(format_.encode(v));
        auto lock = ORV_TRY(store::FileLock::acquire(p));
        ORV_TRY(store::detail::write_marked(p, text));
        return {};
    }

    // Runs fn(const T&) under the shared lock, after bringing the cache up to the file when
    // another process (or another store of the same file) has replaced it.
    template <class F> decltype(auto) read(F&& fn) {
        auto p = path_();
        {
            std::shared_lock lock(mu_);
            if (fresh(p)) return std::forward<F>(fn)(static_cast<const T&>(*value_));
        }
        std::unique_lock lock(mu_);
        if (!fresh(p)) refresh(p, false, false);
        return std::forward<F>(fn)(static_cast<const T&>(*value_));
    }

    T snapshot() {
        return read([](const T& v) { return v; });
    }

    // Under the exclusive lock and the file lock: reads the file again when it changed since the
    // cached copy, runs fn(T&) on that value and saves. When fn returns bool, false means
    // "nothing changed" and nothing is written. A failed save (the file lock not taken
    // included) keeps the change in memory and returns the error.
    template <class F> Result<void> write(F&& fn) {
        std::unique_lock lock(mu_);
        auto p = path_();
        auto file_lock = p ? store::FileLock::acquire(*p) : Result<store::FileLock>(fail(p.error()));
        refresh(p, true, file_lock.has_value());
        std::optional<T> before;
        if (!opts_.keep_failed_change) before = *value_;
        if constexpr (std::is_same_v<std::invoke_result_t<F, T&>, bool>) {
            if (!std::forward<F>(fn)(*value_)) return {};
        } else {
            std::forward<F>(fn)(*value_);
        }
        auto saved = file_lock ? save_locked(*p) : Result<void>(fail(std::move(file_lock).error()));
        if (!saved && before) value_ = std::move(before);
        return saved;
    }

    Result<void> save() {
        return write([](T&) {});
    }

    // For stores read afresh by every change: under the exclusive lock and the file lock, reads
    // the file (a missing one gives the default, written when the options say so), runs
    // fn(T&) -> Result<bool> on a copy and writes it when fn returns true. An unreadable file,
    // fn's error or a failed write is the error, and the file stays as it was. Answers the
    // value as it now stands.
    template <class F> Result<T> update(F&& fn) {
        std::unique_lock lock(mu_);
        auto p = ORV_TRY(path_());
        auto file_lock = ORV_TRY(store::FileLock::acquire(p));
        auto r = load(p, true);
        if (!r.value) return fail(r.value.error());
        T v = *r.value;
        adopt(p, std::move(*r.value), std::move(r.mark));
        if (!ORV_TRY(std::forward<F>(fn)(v))) return v;
        auto text = ORV_TRY(format_.encode(v));
        mark_ = ORV_TRY(store::detail::write_marked(p, text));
        value_ = v;
        return v;
    }

    // Writes `v` whole under the file lock and makes it the cached value only when the write
    // succeeded.
    Result<void> replace(T v) {
        std::unique_lock lock(mu_);
        auto p = ORV_TRY(path_());
        auto file_lock = ORV_TRY(store::FileLock::acquire(p));
        refresh(p, true, true); // notices an unreadable file, which is then kept aside
        auto text = ORV_TRY(format_.encode(v));
        set_aside_if_needed(p);
        mark_ = ORV_TRY(store::detail::write_marked(p, text));
        mark_path_ = p;
        value_ = std::move(v);
        return {};
    }

    // Reads the file again; on success it replaces the cached value, on failure the cache stays.
    Result<T> reload() {
        std::unique_lock lock(mu_);
        auto p = ORV_TRY(path_());
        auto r = load(p, false);
        if (!r.value) return r.value;
        adopt(p, *r.value, std::move(r.mark));
        return r.value;
    }

    // Forgets the cached value; the next use reads the file again.
    void reset() {
        std::unique_lock lock(mu_);
        value_.reset();
        unreadable_.reset();
        mark_ = {};
        mark_path_.clear();
    }

private:
    struct Loaded {
        Result<T> value;
        store::FileMark mark;
    };

    T make_default() const { return opts_.make_default ? opts_.make_default() : T{}; }
    T fallback() const { return opts_.fallback ? opts_.fallback() : make_default(); }

    // The file's value and mark. A missing file gives the default, written first when the
    // options say so (under the file lock, unless `locked` says the caller holds it).
    Loaded load(const fs::path& p, bool locked) const {
        auto snap = store::detail::read_snapshot(p);
        if (snap.mark.kind() == store::FileMark::Kind::Missing) {
            if (!opts_.write_default) return {make_default(), std::move(snap.mark)};
            if (!locked) {
                auto lock = store::FileLock::acquire(p);
                if (!lock) return {fail(std::move(lock).error()), std::move(snap.mark)};
                return load(p, true); // another process may have written it in the meantime
            }
            T v = make_default();
            auto text = format_.encode(v);
            if (!text) return {fail(text.error()), std::move(snap.mark)};
            auto mark = store::detail::write_marked(p, *text);
            if (!mark) return {fail(mark.error()), std::move(snap.mark)};
            return {std::move(v), std::move(*mark)};
        }
        if (!snap.text) return {fail(snap.text.error()), std::move(snap.mark)};
        return {format_.decode(*snap.text), std::move(snap.mark)};
    }

    // Whether the cache may be served as it is (callers hold mu_ in either mode).
    bool fresh(const Result<fs::path>& p) const {
        if (!value_) return false;
        if (mark_.kind() == store::FileMark::Kind::None || !p) return true; // not following a file
        return *p == mark_path_ && mark_.still(*p);
    }

    void adopt(const fs::path& p, T v, store::FileMark mark) {
        value_ = std::move(v);
        mark_ = std::move(mark);
        mark_path_ = p;
        unreadable_.reset();
    }

    // Brings the cache up to the file (callers hold mu_ exclusively; `for_change` when they are
    // about to change the value, `locked` when they hold the file lock). An unreadable file, or
    // a path that cannot be resolved, is logged and gives the fallback.
    void refresh(const Result<fs::path>& p, bool for_change, bool locked) {
        if (!p) {
            if (!value_) {
                log_failure(p.error());
                value_ = fallback();
            }
            return;
        }
        if (value_ && (mark_.kind() != store::FileMark::Kind::None || !for_change) && fresh(p)) return;
        if (!value_ && !opts_.load_on_first_use && !for_change) {
            value_ = fallback();
            return;
        }
        auto r = load(*p, locked);
        if (r.value) return adopt(*p, std::move(*r.value), std::move(r.mark));
        log_failure(r.value.error());
        const bool present = r.mark.kind() == store::FileMark::Kind::File;
        adopt(*p, fallback(), std::move(r.mark));
        if (opts_.keep_unreadable && present) unreadable_ = *p;
    }

    void log_failure(const AppError& e) const {
        store::detail::log_load_failure(opts_.log_target, opts_.failure_level, opts_.failure_text, e);
    }

    void set_aside_if_needed(const fs::path& p) {
        if (!unreadable_) return;
        // Only the damaged file itself goes aside, never one another process wrote since.
        if (*unreadable_ == p && mark_path_ == p && mark_.still(p))
            store::detail::set_aside_unreadable(p, opts_.log_target);
        unreadable_.reset();
    }

    Result<void> save_locked(const fs::path& p) {
        auto text = ORV_TRY(format_.encode(*value_));
        set_aside_if_needed(p);
        mark_ = ORV_TRY(store::detail::write_marked(p, text));
        mark_path_ = p;
        return {};
    }

    PathFn path_;
    store::Options<T> opts_;
    Format format_;
    mutable std::shared_mutex mu_;
    std::optional<T> value_;
    store::FileMark mark_; // None while the cache follows no file
    fs::path mark_path_;
    std::optional<fs::path> unreadable_;
};

} // namespace orv
