#pragma once
// The record codec: one field table per record drives decoding from a parsed JSON value
// (command arguments, TOML converted to JSON) and from raw JSON text in one pass (bridge
// bodies, strict store readers), and encoding to JSON. Texts of decoding failures follow
// the program's fixed forms ("missing field `x`", "invalid type: integer `5`, expected a string").

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include <tl/expected.hpp>

#include "core/json.hpp"

namespace orv::codec {

// ---------------------------------------------------------------- errors

enum class ErrorClass : std::uint8_t { Data, Syntax, Eof };

struct DecodeError {
    std::string message; // the innermost failure, without position
    ErrorClass cls = ErrorClass::Data;
    std::string path;     // where in the document ("files[2]", "a.b"); empty at the top
    std::size_t line = 0; // 0 when decoding a parsed value (no position)
    std::size_t column = 0;

    // message, then " at line L column C" when the failure has a position
    std::string text() const;
    // "path: " (when there is one) followed by text()
    std::string detail() const;
};

template <class T> using Decoded = tl::expected<T, DecodeError>;

// ---------------------------------------------------------------- readers

struct Number {
    enum class Kind : std::uint8_t { U64, I64, F64 };
    Kind kind = Kind::U64;
    std::uint64_t u = 0;
    std::int64_t i = 0;
    double f = 0;
};

// "integer `5`", "floating point `1.5`", "string \"a\"", ... as failure texts describe values.
std::string describe(const Number& n);
std::string describe(const Json& v);
std::string describe_string(std::string_view s);
// `a`; `a` or `b`; one of `a`, `b`, `c`
std::string one_of(const std::vector<std::string_view>& names);

// A source of one JSON document that decoders pull from. Every call returns false after a
// failure, which the reader keeps (the first one wins).
class Reader {
public:
    enum class Form : std::uint8_t { Object, Array };

    virtual ~Reader() = default;

    virtual bool string(std::string& out, std::string_view expecting) = 0;
    virtual bool boolean(bool& out) = 0;
    virtual bool number(Number& out, std::string_view expecting) = 0;
    // Consumes a null and reports it; any other value stays for the next read.
    virtual bool null_or(bool& was_null) = 0;
    // A null; anything else fails as "expected unit".
    virtual bool unit() = 0;
    // Any value, as a general JSON value (object keys sorted).
    virtual bool value(Json& out) = 0;
    virtual bool skip() = 0;

    virtual bool open_struct(std::string_view expecting, Form& form) = 0;
    virtual bool open_seq() = 0;
    virtual bool open_map() = 0;
    virtual bool next_element(bool& more) = 0;
    virtual bool next_key(std::string& key, bool& more) = 0;
    // Between a key and its value (the ':' of text), before the value's own path begins.
    virtual bool begin_value() { return true; }
    virtual bool close_seq() = 0;
    virtual bool close_map() = 0;

    // Externally tagged enumeration: a variant name alone, or an object of one key whose
    // value (the payload) the caller reads between enum_payload() and close_enum().
    virtual bool open_enum(std::string& variant, bool& has_payload) = 0;
    virtual bool enum_payload() = 0;
    virtual bool close_enum() = 0;

    // Fails with a data failure at the current position.
    bool fail(std::string message);
    bool failed() const { return failed_; }
    const DecodeError& error() const { return err_; }

    // Where decoding currently is, for the failure's path.
    void push_key(std::string_view key) { path_.push_back({std::string(key), 0, true}); }
    void push_index(std::size_t i) { path_.push_back({{}, i, false}); }
    void pop() { path_.pop_back(); }

protected:
    struct Segment {
        std::string key;
        std::size_t index;
        bool is_key;
    };
    virtual void position(std::size_t& line, std::size_t& column) const {
        line = 0;
        column = 0;
    }
    bool fail_at(std::string message, ErrorClass cls, std::size_t line, std::size_t column);
    std::string path_text() const;

    DecodeError err_;
    std::vector<Segment> path_;
    bool failed_ = false;
};

// Decodes from a parsed value: objects are visited in ascending key order, failures carry
// no position, surplus array elements fail with "invalid length".
class ValueReader final : public Reader {
public:
    explicit ValueReader(const Json& root) : cur_(&root) {}

    bool string(std::string& out, std::string_view expecting) override;
    bool boolean(bool& out) override;
    bool number(Number& out, std::string_view expecting) override;
    bool null_or(bool& was_null) override;
    bool unit() override;
    bool value(Json& out) override;
    bool skip() override;
    bool open_struct(std::string_view expecting, Form& form) override;
    bool open_seq() override;
    bool open_map() override;
    bool next_element(bool& more) override;
    bool next_key(std::string& key, bool& more) override;
    bool close_seq() override;
    bool close_map() override;
    bool open_enum(std::string& variant, bool& has_payload) override;
    bool enum_payload() override;
    bool close_enum() override;

private:
    struct Frame {
        const Json* node;
        std::vector<const std::pair<const std::string, Json>*> entries; // objects, sorted
        std::size_t pos = 0;
    };
    bool invalid_type(std::string_view expecting);
    void open_object_frame(const Json& node);
    const Json* cur_;
    const Json* payload_ = nullptr;
    std::vector<Frame> stack_;
};

// Decodes JSON text in one pass, with the reader's syntax messages and positions, refusing
// duplicate record fields, limiting nesting to 127 levels.
class TextReader final : public Reader {
public:
    explicit TextReader(std::string_view text) : s_(text) {}

    bool string(std::string& out, std::string_view expecting) override;
    bool boolean(bool& out) override;
    bool number(Number& out, std::string_view expecting) override;
    bool null_or(bool& was_null) override;
    bool unit() override;
    bool value(Json& out) override;
    bool skip() override;
    bool open_struct(std::string_view expecting, Form& form) override;
    bool open_seq() override;
    bool open_map() override;
    bool next_element(bool& more) override;
    bool next_key(std::string& key, bool& more) override;
    bool begin_value() override { return !pending_colon_ || colon(); }
    bool close_seq() override;
    bool close_map() override;
    bool open_enum(std::string& variant, bool& has_payload) override;
    bool enum_payload() override;
    bool close_enum() override;

    // Only white space may follow the document.
    bool end();

protected:
    void position(std::size_t& line, std::size_t& column) const override;

private:
    enum class Code : std::uint8_t;
    int peek() const { return i_ < s_.size() ? static_cast<unsigned char>(s_[i_]) : -1; }
    int ws();
    bool syntax(Code code, bool at_peek);
    bool ident(std::string_view rest);
    bool parse_number(bool positive, Number& out);
    bool parse_str(std::string& out, bool validate_utf8);
    bool escape(std::string& out);
    bool hex4(std::uint16_t& out);
    bool invalid_type(std::string_view expecting);
    bool enter(); // counts one level of nesting
    void leave();
    bool colon();
    bool open_container(char open, std::string_view expecting);
    bool value_at(Json& out);
    bool skip_integer();

    std::string_view s_;
    std::size_t i_ = 0;
    int remaining_depth_ = 128;
    bool pending_colon_ = false; // a key was read; its ':' comes before the value
    std::vector<bool> first_;    // per open container: no element read yet
};

// ---------------------------------------------------------------- type operations

struct TypeOps;
struct RecordDesc;
struct EnumDesc;
struct VariantDesc;

// What a type looks like as JSON, read from the same tables the codec decodes and encodes with,
// so that another program (the interface's declarations) can be told every record's shape.
enum class ShapeKind : std::uint8_t {
    String,
    Boolean,
    Integer,
    Float,
    Any,  // any JSON value
    Null, // the payload of a variant that carries nothing
    Optional,
    Array,
    Map, // an object with string keys and values of one type
    Record,
    Enum,
    Variant,
    Unknown, // a codec of its own that describes nothing
};

struct Shape {
    ShapeKind kind = ShapeKind::Unknown;
    const TypeOps* element = nullptr; // Optional, Array, Map (the values)
    const RecordDesc* record = nullptr;
    const EnumDesc* enumeration = nullptr;
    const VariantDesc* variant = nullptr;
};

struct TypeOps {
    bool (*decode)(Reader&, void* out);
    void (*encode)(const void* in, Json& out);
    bool (*is_none)(const void*);  // optionals only
    bool (*is_empty)(const void*); // strings and collections only
    bool optional;
    Shape (*shape)();
};

// The C++ name of a type with its namespaces ("orv::git::LogEntry"), as the compiler spells it.
template <class T> constexpr std::string_view qualified_name() {
    std::string_view p = __PRETTY_FUNCTION__;
    auto begin = p.find("T = ") + 4;
    return p.substr(begin, p.find_first_of(";]", begin) - begin);
}

template <class T, class = void>
struct Codec; // specialised below, or found through orv_record_desc / orv_enum_desc / orv_variant_desc

template <class T> const TypeOps& ops();

template <class T> bool decode_into(Reader& r, T& out) { return Codec<T>::decode(r, out); }

template <class T> void encode_into(const T& v, Json& out) { Codec<T>::encode(v, out); }

// ---------------------------------------------------------------- records

enum class Presence : std::uint8_t {
    Required,
    Optional,          // absent or null is none; the array form needs the element
    Defaulted,         // absent keeps the member's initial value; null is a type failure
    OptionalDefaulted, // optional, and the array form may leave it off
};

// Where a field lives in its record: the field's pointer to member, kept as plain bytes beside
// the functions that know the member's type and apply it to a record. Decoding and encoding
// call the member's codec directly, one indirect call per field.
class MemberRef {
public:
    template <class T, class M> static MemberRef of(M T::*mp) {
        static_assert(sizeof(mp) <= sizeof(Bytes) && std::is_trivially_copyable_v<M T::*>);
        MemberRef m;
        std::memcpy(m.bytes_, &mp, sizeof(mp));
        m.apply_ = [](const Bytes& b, void* record) -> void* { return &(static_cast<T*>(record)->*get<T, M>(b)); };
        m.decode_ = [](const Bytes& b, Reader& r, void* record) {
            return decode_into(r, static_cast<T*>(record)->*get<T, M>(b));
        };
        m.encode_ = [](const Bytes& b, const void* record, Json& out) {
            encode_into(static_cast<const T*>(record)->*get<T, M>(b), out);
        };
        return m;
    }

    void* operator()(void* record) const { return apply_(bytes_, record); }
    // Reads only: the member is reached without writing to the record.
    const void* operator()(const void* record) const { return apply_(bytes_, const_cast<void*>(record)); }
    bool decode(Reader& r, void* record) const { return decode_(bytes_, r, record); }
    void encode(const void* record, Json& out) const { encode_(bytes_, record, out); }

private:
    using Bytes = unsigned char[2 * sizeof(void*)];
    template <class T, class M> static M T::*get(const Bytes& b) {
        M T::*p;
        std::memcpy(&p, b, sizeof(p));
        return p;
    }

    Bytes bytes_ = {};
    void* (*apply_)(const Bytes&, void*) = nullptr;
    bool (*decode_)(const Bytes&, Reader&, void*) = nullptr;
    void (*encode_)(const Bytes&, const void*, Json&) = nullptr;
};

struct FieldDesc {
    std::string_view key;
    const TypeOps* ops;
    MemberRef member;
    Presence presence;
    bool skip_if_none = false;
    bool skip_if_empty = false;
    std::string_view alias = {}; // a second key that reads into the same field; never written
};

struct RecordDesc {
    std::string_view name;
    std::string_view type_name;  // the C++ type, qualified
    std::string expecting;       // "struct Name"
    std::string expecting_array; // "struct Name with N elements"
    std::vector<FieldDesc> fields;
    bool deny_unknown = false;
    int find(std::string_view key) const;
};

bool decode_record(Reader& r, const RecordDesc& d, void* obj);
void encode_record(const RecordDesc& d, const void* obj, Json& out);
// The fields only, appended to an existing object (internally tagged enumerations).
void encode_fields(const RecordDesc& d, const void* obj, Json& out);

template <class T> struct is_optional : std::false_type {};
template <class T> struct is_optional<std::optional<T>> : std::true_type {};

template <class T> struct FieldSpec {
    FieldDesc desc;
    // Absent keeps the member's initial value; null is refused unless the member is optional.
    FieldSpec defaulted() && {
        desc.presence = desc.ops->optional ? Presence::OptionalDefaulted : Presence::Defaulted;
        return std::move(*this);
    }
    // Left out of the written object when none.
    FieldSpec skip_if_none() && {
        desc.skip_if_none = true;
        return std::move(*this);
    }
    // Left out of the written object when empty.
    FieldSpec skip_if_empty() && {
        desc.skip_if_empty = true;
        return std::move(*this);
    }
    // Also read under a second key; both keys in one object are a duplicate of the field.
    FieldSpec alias(std::string_view other) && {
        desc.alias = other;
        return std::move(*this);
    }
};

struct DenyUnknownFields {};
inline DenyUnknownFields deny_unknown_fields() { return {}; }

template <class T, class M> FieldSpec<T> field(std::string_view key, M T::*mp) {
    const TypeOps& o = ops<M>();
    return FieldSpec<T>{FieldDesc{key, &o, MemberRef::of(mp), o.optional ? Presence::Optional : Presence::Required}};
}

namespace detail {
template <class T> void add(RecordDesc& d, FieldSpec<T>&& f) { d.fields.push_back(f.desc); }
template <class T> void add(RecordDesc& d, DenyUnknownFields) { d.deny_unknown = true; }
void finish(RecordDesc& d);
} // namespace detail

template <class T, class... Specs> RecordDesc make_record(std::string_view name, Specs&&... specs) {
    RecordDesc d;
    d.name = name;
    d.type_name = qualified_name<T>();
    (detail::add<T>(d, std::forward<Specs>(specs)), ...);
    detail::finish(d);
    return d;
}

// ---------------------------------------------------------------- enumerations

struct EnumDesc {
    std::string_view name;
    std::string_view type_name;          // the C++ type, qualified
    std::vector<std::string_view> names; // declaration order
    std::vector<std::int64_t> values;
    int find(std::string_view n) const;
    int find_value(std::int64_t v) const;
};

bool decode_enum(Reader& r, const EnumDesc& d, std::int64_t& out);
std::string unknown_variant(std::string_view given, const std::vector<std::string_view>& names);

template <class E> struct EnumEntry {
    E value;
    std::string_view name;
};

template <class E> EnumDesc make_enum(std::string_view name, std::initializer_list<EnumEntry<E>> entries) {
    EnumDesc d;
    d.name = name;
    d.type_name = qualified_name<E>();
    for (const auto& e : entries) {
        d.names.push_back(e.name);
        d.values.push_back(static_cast<std::int64_t>(e.value));
    }
    return d;
}

// The payload of a variant that carries nothing.
struct Unit {
    bool operator==(const Unit&) const = default;
};

enum class Tagging : std::uint8_t { External, Internal, Adjacent, Untagged };

struct VariantAlt {
    std::string_view name;
    const TypeOps* ops;
    const RecordDesc* record; // for internal tagging; null for Unit
    bool is_unit;
    void* (*emplace)(void* variant);
    const void* (*get)(const void* variant);
};

struct VariantDesc {
    std::string_view name;
    std::string_view type_name; // the C++ type, qualified
    Tagging tagging = Tagging::External;
    std::string_view tag;     // internal and adjacent
    std::string_view content; // adjacent
    std::vector<VariantAlt> alts;
    std::size_t (*index)(const void* variant);
    std::vector<std::string_view> names() const;
};

bool decode_variant(Reader& r, const VariantDesc& d, void* obj);
void encode_variant(const VariantDesc& d, const void* obj, Json& out);

struct TaggingSpec {
    Tagging tagging;
    std::string_view tag;
    std::string_view content;
};
inline TaggingSpec externally_tagged() { return {Tagging::External, {}, {}}; }
inline TaggingSpec internally_tagged(std::string_view tag) { return {Tagging::Internal, tag, {}}; }
inline TaggingSpec adjacently_tagged(std::string_view tag, std::string_view content) {
    return {Tagging::Adjacent, tag, content};
}
inline TaggingSpec untagged() { return {Tagging::Untagged, {}, {}}; }

template <class T, class = void> struct has_record_desc : std::false_type {};
template <class T>
struct has_record_desc<T, std::void_t<decltype(orv_record_desc(static_cast<const T*>(nullptr)))>> : std::true_type {};

template <class V, std::size_t... I>
VariantDesc make_variant_impl(std::string_view name, TaggingSpec t, std::initializer_list<std::string_view> names,
                              std::index_sequence<I...>) {
    VariantDesc d;
    d.name = name;
    d.type_name = qualified_name<V>();
    d.tagging = t.tagging;
    d.tag = t.tag;
    d.content = t.content;
    auto it = names.begin();
    auto alt = [&](auto ic) {
        constexpr std::size_t K = decltype(ic)::value;
        using A = std::variant_alternative_t<K, typename V::variant_type>;
        VariantAlt a;
        a.name = *it++;
        a.ops = &ops<A>();
        if constexpr (has_record_desc<A>::value)
            a.record = &orv_record_desc(static_cast<const A*>(nullptr));
        else
            a.record = nullptr;
        a.is_unit = std::is_same_v<A, Unit>;
        a.emplace = [](void* v) -> void* { return &static_cast<V*>(v)->template emplace<K>(); };
        a.get = [](const void* v) -> const void* { return &std::get<K>(*static_cast<const V*>(v)); };
        d.alts.push_back(a);
    };
    (alt(std::integral_constant<std::size_t, I>{}), ...);
    d.index = [](const void* v) { return static_cast<const V*>(v)->index(); };
    return d;
}

// V derives from std::variant<...> and names it `variant_type`.
template <class V>
VariantDesc make_variant(std::string_view name, TaggingSpec t, std::initializer_list<std::string_view> names) {
    return make_variant_impl<V>(name, t, names,
                                std::make_index_sequence<std::variant_size_v<typename V::variant_type>>{});
}

// ---------------------------------------------------------------- entry points

template <class T> Decoded<T> decode_value(const Json& v) {
    T out{};
    ValueReader r(v);
    if (!decode_into(r, out)) return tl::unexpected(r.error());
    return out;
}

// JSON text to a record, the whole text being one document.
template <class T> Decoded<T> decode_text(std::string_view text) {
    T out{};
    TextReader r(text);
    if (!decode_into(r, out) || !r.end()) return tl::unexpected(r.error());
    return out;
}

// JSON text to a general value.
Decoded<Json> parse(std::string_view text);

template <class T> Json encode(const T& v) {
    Json out;
    encode_into(v, out);
    return out;
}

// ---------------------------------------------------------------- codecs of the basic types

template <> struct Codec<std::string> {
    static bool decode(Reader& r, std::string& v) { return r.string(v, "a string"); }
    static void encode(const std::string& v, Json& out) { out = v; }
    static Shape shape() { return {ShapeKind::String}; }
};

template <> struct Codec<bool> {
    static bool decode(Reader& r, bool& v) { return r.boolean(v); }
    static void encode(bool v, Json& out) { out = v; }
    static Shape shape() { return {ShapeKind::Boolean}; }
};

bool decode_integer(Reader& r, bool is_signed, std::int64_t min, std::uint64_t max, std::string_view name,
                    std::uint64_t& u, std::int64_t& i);
bool decode_float(Reader& r, std::string_view name, double& out);

template <class T> constexpr std::string_view integer_name() {
    if constexpr (std::is_same_v<T, std::uint8_t>)
        return "u8";
    else if constexpr (std::is_same_v<T, std::uint16_t>)
        return "u16";
    else if constexpr (std::is_same_v<T, std::uint32_t>)
        return "u32";
    else if constexpr (std::is_same_v<T, std::uint64_t>)
        return "u64";
    else if constexpr (std::is_same_v<T, std::int8_t>)
        return "i8";
    else if constexpr (std::is_same_v<T, std::int16_t>)
        return "i16";
    else if constexpr (std::is_same_v<T, std::int32_t>)
        return "i32";
    else if constexpr (std::is_same_v<T, std::int64_t>)
        return "i64";
    else
        return "integer";
}

template <class T> struct Codec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static bool decode(Reader& r, T& v) {
        std::uint64_t u = 0;
        std::int64_t i = 0;
        if (!decode_integer(r, std::is_signed_v<T>, static_cast<std::int64_t>(std::numeric_limits<T>::min()),
                            static_cast<std::uint64_t>(std::numeric_limits<T>::max()), integer_name<T>(), u, i))
            return false;
        v = std::is_signed_v<T> ? static_cast<T>(i) : static_cast<T>(u);
        return true;
    }
    static void encode(T v, Json& out) {
        if constexpr (std::is_signed_v<T>)
            out = static_cast<std::int64_t>(v);
        else
            out = static_cast<std::uint64_t>(v);
    }
    static Shape shape() { return {ShapeKind::Integer}; }
};

template <> struct Codec<double> {
    static bool decode(Reader& r, double& v) { return decode_float(r, "f64", v); }
    static void encode(double v, Json& out);
    static Shape shape() { return {ShapeKind::Float}; }
};

template <> struct Codec<float> {
    static bool decode(Reader& r, float& v) {
        double d;
        if (!decode_float(r, "f32", d)) return false;
        v = static_cast<float>(d);
        return true;
    }
    static void encode(float v, Json& out);
    static Shape shape() { return {ShapeKind::Float}; }
};

template <> struct Codec<Json> {
    static bool decode(Reader& r, Json& v) { return r.value(v); }
    static void encode(const Json& v, Json& out) { out = v; }
    static Shape shape() { return {ShapeKind::Any}; }
};

template <> struct Codec<Unit> {
    static bool decode(Reader& r, Unit&) { return r.unit(); }
    static void encode(const Unit&, Json& out) { out = nullptr; }
    static Shape shape() { return {ShapeKind::Null}; }
};

template <class T> struct Codec<std::optional<T>> {
    static bool decode(Reader& r, std::optional<T>& v) {
        bool was_null = false;
        if (!r.null_or(was_null)) return false;
        if (was_null) {
            v.reset();
            return true;
        }
        return decode_into(r, v.emplace());
    }
    static void encode(const std::optional<T>& v, Json& out) {
        if (v)
            encode_into(*v, out);
        else
            out = nullptr;
    }
    static Shape shape() { return {ShapeKind::Optional, &ops<T>()}; }
};

template <class T> struct Codec<std::vector<T>> {
    static bool decode(Reader& r, std::vector<T>& v) {
        v.clear();
        if (!r.open_seq()) return false;
        for (std::size_t i = 0;; ++i) {
            bool more = false;
            if (!r.next_element(more)) return false;
            if (!more) break;
            r.push_index(i);
            if (!decode_into(r, v.emplace_back())) return false;
            r.pop();
        }
        return r.close_seq();
    }
    static void encode(const std::vector<T>& v, Json& out) {
        out = Json::array();
        auto& a = out.get_ref<Json::array_t&>();
        a.reserve(v.size());
        for (const auto& e : v)
            encode_into(e, a.emplace_back());
    }
    static Shape shape() { return {ShapeKind::Array, &ops<T>()}; }
};

template <class Map> struct MapCodec {
    static bool decode(Reader& r, Map& v) {
        v.clear();
        if (!r.open_map()) return false;
        std::string key;
        for (;;) {
            bool more = false;
            if (!r.next_key(key, more)) return false;
            if (!more) break;
            if (!r.begin_value()) return false;
            r.push_key(key);
            typename Map::mapped_type val{};
            if (!decode_into(r, val)) return false;
            r.pop();
            v.insert_or_assign(key, std::move(val)); // a repeated key keeps its later value
        }
        return r.close_map();
    }
    static void encode(const Map& v, Json& out) {
        out = Json::object();
        auto& o = out.get_ref<Json::object_t&>();
        for (const auto& [k, e] : v)
            encode_into(e, o.emplace_back(k, Json()).second);
    }
    static Shape shape() { return {ShapeKind::Map, &ops<typename Map::mapped_type>()}; }
};

template <class T> struct Codec<std::map<std::string, T>> : MapCodec<std::map<std::string, T>> {};
template <class T> struct Codec<std::unordered_map<std::string, T>> : MapCodec<std::unordered_map<std::string, T>> {};

template <class T> struct Codec<T, std::enable_if_t<has_record_desc<T>::value>> {
    static bool decode(Reader& r, T& v) {
        return decode_record(r, orv_record_desc(static_cast<const T*>(nullptr)), &v);
    }
    static void encode(const T& v, Json& out) {
        encode_record(orv_record_desc(static_cast<const T*>(nullptr)), &v, out);
    }
    static Shape shape() { return {ShapeKind::Record, nullptr, &orv_record_desc(static_cast<const T*>(nullptr))}; }
};

template <class T, class = void> struct has_enum_desc : std::false_type {};
template <class T>
struct has_enum_desc<T, std::void_t<decltype(orv_enum_desc(static_cast<const T*>(nullptr)))>> : std::true_type {};

template <class T> struct Codec<T, std::enable_if_t<std::is_enum_v<T> && has_enum_desc<T>::value>> {
    static bool decode(Reader& r, T& v) {
        std::int64_t x = 0;
        if (!decode_enum(r, orv_enum_desc(static_cast<const T*>(nullptr)), x)) return false;
        v = static_cast<T>(x);
        return true;
    }
    static void encode(T v, Json& out) {
        const auto& d = orv_enum_desc(static_cast<const T*>(nullptr));
        int k = d.find_value(static_cast<std::int64_t>(v));
        out = k >= 0 ? Json(std::string(d.names[static_cast<std::size_t>(k)])) : Json();
    }
    static Shape shape() { return {ShapeKind::Enum, nullptr, nullptr, &orv_enum_desc(static_cast<const T*>(nullptr))}; }
};

template <class T, class = void> struct has_variant_desc : std::false_type {};
template <class T>
struct has_variant_desc<T, std::void_t<decltype(orv_variant_desc(static_cast<const T*>(nullptr)))>> : std::true_type {};

template <class T> struct Codec<T, std::enable_if_t<has_variant_desc<T>::value>> {
    static bool decode(Reader& r, T& v) {
        return decode_variant(r, orv_variant_desc(static_cast<const T*>(nullptr)), &v);
    }
    static void encode(const T& v, Json& out) {
        encode_variant(orv_variant_desc(static_cast<const T*>(nullptr)), &v, out);
    }
    static Shape shape() {
        return {ShapeKind::Variant, nullptr, nullptr, nullptr, &orv_variant_desc(static_cast<const T*>(nullptr))};
    }
};

template <class T> const TypeOps& ops() {
    static const TypeOps o{
        [](Reader& r, void* out) { return Codec<T>::decode(r, *static_cast<T*>(out)); },
        [](const void* in, Json& out) { Codec<T>::encode(*static_cast<const T*>(in), out); },
        [](const void* in) {
            if constexpr (is_optional<T>::value)
                return !static_cast<const T*>(in)->has_value();
            else
                return false;
        },
        [](const void* in) {
            if constexpr (requires(const T& t) { t.empty(); })
                return static_cast<const T*>(in)->empty();
            else
                return false;
        },
        is_optional<T>::value,
        []() -> Shape {
            if constexpr (requires { Codec<T>::shape(); })
                return Codec<T>::shape();
            else
                return {};
        },
    };
    return o;
}

} // namespace orv::codec

// Declares the field table of a record, beside the struct, in the struct's namespace:
//   ORV_RECORD(FallbackLink, field("provider", &FallbackLink::provider),
//              field("model", &FallbackLink::model).skip_if_none());
#define ORV_RECORD_NAMED(Type, Name, ...)                                                                              \
    inline const ::orv::codec::RecordDesc& orv_record_desc(const Type*) {                                              \
        static const ::orv::codec::RecordDesc d = [] {                                                                 \
            using namespace ::orv::codec;                                                                              \
            return make_record<Type>(Name, __VA_ARGS__);                                                               \
        }();                                                                                                           \
        return d;                                                                                                      \
    }
#define ORV_RECORD(Type, ...) ORV_RECORD_NAMED(Type, #Type, __VA_ARGS__)

// Declares the spellings of a plain enumeration: ORV_ENUM(Phase, {Phase::Focus, "focus"}, ...).
#define ORV_ENUM(Type, ...)                                                                                            \
    inline const ::orv::codec::EnumDesc& orv_enum_desc(const Type*) {                                                  \
        static const ::orv::codec::EnumDesc d = ::orv::codec::make_enum<Type>(#Type, {__VA_ARGS__});                   \
        return d;                                                                                                      \
    }

// Declares an enumeration with data: Type derives from std::variant (alias `variant_type`), one
// name per alternative in order: ORV_VARIANT(Shape, internally_tagged("kind"), "circle", "square").
#define ORV_VARIANT(Type, Tagging, ...)                                                                                \
    inline const ::orv::codec::VariantDesc& orv_variant_desc(const Type*) {                                            \
        static const ::orv::codec::VariantDesc d = [] {                                                                \
            using namespace ::orv::codec;                                                                              \
            return make_variant<Type>(#Type, Tagging, {__VA_ARGS__});                                                  \
        }();                                                                                                           \
        return d;                                                                                                      \
    }
