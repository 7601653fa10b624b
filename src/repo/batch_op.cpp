#include "repo/batch_op.hpp"

#include <fmt/format.h>

#include <utility>

namespace orv::repo {
namespace {

using codec::Reader;
using codec::RecordDesc;

template <class T> const RecordDesc* desc_of() {
    if constexpr (codec::has_record_desc<T>::value)
        return &orv_record_desc(static_cast<const T*>(nullptr));
    else
        return nullptr;
}

// The field table of the kind at `k`, and the alternative made current in `op`; null for the
// kinds without fields.
template <std::size_t K = 0> std::pair<const RecordDesc*, void*> emplace_kind(std::size_t k, BatchOp& op) {
    if constexpr (K < std::variant_size_v<BatchOp::variant_type>) {
        if (k == K) {
            using A = std::variant_alternative_t<K, BatchOp::variant_type>;
            auto& alt = op.template emplace<K>();
            return {desc_of<A>(), &alt};
        }
        return emplace_kind<K + 1>(k, op);
    } else {
        return {nullptr, nullptr};
    }
}

bool read_kind(Reader& r, std::size_t& k) {
    std::string kind;
    if (!r.string(kind, "variant identifier")) return false;
    for (std::size_t i = 0; i < std::size(kBatchOpKinds); ++i)
        if (kBatchOpKinds[i] == kind) {
            k = i;
            return true;
        }
    return r.fail(codec::unknown_variant(kind, std::vector<std::string_view>(std::begin(kBatchOpKinds), std::end(kBatchOpKinds))));
}

// The fields of the chosen kind from the buffered keys, in the order they came: a repeated field
// is refused, unknown keys are skipped, the first missing field in declaration order is named.
bool decode_fields(Reader& r, const RecordDesc& d, void* obj, const std::vector<std::pair<std::string, Json>>& keys) {
    std::vector<bool> seen(d.fields.size(), false);
    for (const auto& [key, value] : keys) {
        int k = d.find(key);
        if (k < 0) continue;
        const auto& f = d.fields[static_cast<std::size_t>(k)];
        if (seen[static_cast<std::size_t>(k)]) return r.fail(fmt::format("duplicate field `{}`", f.key));
        seen[static_cast<std::size_t>(k)] = true;
        codec::ValueReader sub(value);
        if (!f.member.decode(sub, obj)) return r.fail(sub.error().message);
    }
    for (std::size_t k = 0; k < d.fields.size(); ++k)
        if (!seen[k]) return r.fail(fmt::format("missing field `{}`", d.fields[k].key));
    return true;
}

bool decode_object(Reader& r, BatchOp& out) {
    std::optional<std::size_t> kind;
    std::vector<std::pair<std::string, Json>> keys;
    std::string key;
    for (;;) {
        bool more = false;
        if (!r.next_key(key, more)) return false;
        if (!more) break;
        if (!r.begin_value()) return false;
        r.push_key(key);
        if (key == "kind") {
            if (kind) return r.fail("duplicate field `kind`");
            std::size_t k = 0;
            if (!read_kind(r, k)) return false;
            kind = k;
        } else {
            Json v;
            if (!r.value(v)) return false;
            keys.emplace_back(key, std::move(v));
        }
        r.pop();
    }
    if (!r.close_map()) return false;
    if (!kind) return r.fail("missing field `kind`");
    auto [desc, alt] = emplace_kind(*kind, out);
    return !desc || decode_fields(r, *desc, alt, keys);
}

bool decode_array(Reader& r, BatchOp& out) {
    bool more = false;
    if (!r.next_element(more)) return false;
    if (!more) {
        if (!r.close_seq()) return false;
        return r.fail("missing field `kind`");
    }
    std::size_t kind = 0;
    r.push_index(0);
    if (!read_kind(r, kind)) return false;
    r.pop();
    Json rest = Json::array();
    for (std::size_t i = 1;; ++i) {
        if (!r.next_element(more)) return false;
        if (!more) break;
        r.push_index(i);
        if (!r.value(rest.emplace_back())) return false;
        r.pop();
    }
    if (!r.close_seq()) return false;
    auto [desc, alt] = emplace_kind(kind, out);
    if (!desc) {
        if (rest.empty()) return true;
        return r.fail(fmt::format("invalid length {}, expected fewer elements in array", rest.size()));
    }
    codec::ValueReader sub(rest);
    if (!codec::decode_record(sub, *desc, alt)) return r.fail(sub.error().message);
    return true;
}

} // namespace

std::string_view batch_op_name(const BatchOp& op) {
    static constexpr std::string_view names[] = {"fetch",     "pull",      "push",          "commit+push",
                                                 "stash",     "stash-pop", "switch-branch", "custom"};
    return names[op.index()];
}

bool batch_op_decode(Reader& r, BatchOp& out) {
    Reader::Form form;
    if (!r.open_struct("internally tagged enum BatchOp", form)) return false;
    return form == Reader::Form::Object ? decode_object(r, out) : decode_array(r, out);
}

void batch_op_encode(const BatchOp& op, Json& out) {
    out = Json::object();
    out["kind"] = std::string(kBatchOpKinds[op.index()]);
    std::visit(
        [&](const auto& alt) {
            using A = std::decay_t<decltype(alt)>;
            if constexpr (codec::has_record_desc<A>::value) codec::encode_fields(*desc_of<A>(), &alt, out);
        },
        static_cast<const BatchOp::variant_type&>(op));
}

} // namespace orv::repo

namespace orv::codec {

// Described as the internally tagged enumeration it reads as; the description never decodes.
Shape Codec<repo::BatchOp, void>::shape() {
    static const VariantDesc d = [] {
        VariantDesc v;
        v.name = "BatchOp";
        v.type_name = qualified_name<repo::BatchOp>();
        v.tagging = Tagging::Internal;
        v.tag = "kind";
        auto alt = [&]<std::size_t K>(std::integral_constant<std::size_t, K>) {
            using A = std::variant_alternative_t<K, repo::BatchOp::variant_type>;
            if constexpr (has_record_desc<A>::value)
                v.alts.push_back({repo::kBatchOpKinds[K], &ops<A>(), repo::desc_of<A>(), false, nullptr, nullptr});
            else
                v.alts.push_back({repo::kBatchOpKinds[K], &ops<Unit>(), nullptr, true, nullptr, nullptr});
        };
        auto all = [&]<std::size_t... K>(std::index_sequence<K...>) {
            (alt(std::integral_constant<std::size_t, K>{}), ...);
        };
        all(std::make_index_sequence<std::variant_size_v<repo::BatchOp::variant_type>>{});
        return v;
    }();
    return {ShapeKind::Variant, nullptr, nullptr, nullptr, &d};
}

} // namespace orv::codec
