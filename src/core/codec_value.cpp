// Decoding from a parsed JSON value.
#include <algorithm>

#include <fmt/format.h>

#include "core/codec.hpp"

namespace orv::codec {

bool ValueReader::invalid_type(std::string_view expecting) {
    return fail(fmt::format("invalid type: {}, expected {}", describe(*cur_), expecting));
}

bool ValueReader::string(std::string& out, std::string_view expecting) {
    if (!cur_->is_string()) return invalid_type(expecting);
    out = cur_->get_ref<const std::string&>();
    return true;
}

bool ValueReader::boolean(bool& out) {
    if (!cur_->is_boolean()) return invalid_type("a boolean");
    out = cur_->get<bool>();
    return true;
}

bool ValueReader::number(Number& out, std::string_view expecting) {
    switch (cur_->type()) {
    case Json::value_t::number_unsigned:
        out = {Number::Kind::U64, cur_->get<std::uint64_t>(), 0, 0};
        return true;
    case Json::value_t::number_integer: {
        auto i = cur_->get<std::int64_t>();
        out = i >= 0 ? Number{Number::Kind::U64, static_cast<std::uint64_t>(i), 0, 0}
                     : Number{Number::Kind::I64, 0, i, 0};
        return true;
    }
    case Json::value_t::number_float:
        out = {Number::Kind::F64, 0, 0, cur_->get<double>()};
        return true;
    default:
        return invalid_type(expecting);
    }
}

bool ValueReader::null_or(bool& was_null) {
    was_null = cur_->is_null();
    return true;
}

bool ValueReader::unit() {
    if (!cur_->is_null()) return invalid_type("unit");
    return true;
}

bool ValueReader::value(Json& out) {
    out = json::sorted(*cur_);
    return true;
}

bool ValueReader::skip() { return true; }

void ValueReader::open_object_frame(const Json& node) {
    Frame f{&node, {}, 0};
    const auto& o = node.get_ref<const Json::object_t&>();
    f.entries.reserve(o.size());
    for (const auto& e : o)
        f.entries.push_back(&e);
    if (!std::is_sorted(f.entries.begin(), f.entries.end(), [](auto a, auto b) { return a->first < b->first; }))
        std::sort(f.entries.begin(), f.entries.end(), [](auto a, auto b) { return a->first < b->first; });
    stack_.push_back(std::move(f));
}

bool ValueReader::open_struct(std::string_view expecting, Form& form) {
    if (cur_->is_object()) {
        form = Form::Object;
        open_object_frame(*cur_);
        return true;
    }
    if (cur_->is_array()) {
        form = Form::Array;
        stack_.push_back({cur_, {}, 0});
        return true;
    }
    return invalid_type(expecting);
}

bool ValueReader::open_seq() {
    if (!cur_->is_array()) return invalid_type("a sequence");
    stack_.push_back({cur_, {}, 0});
    return true;
}

bool ValueReader::open_map() {
    if (!cur_->is_object()) return invalid_type("a map");
    open_object_frame(*cur_);
    return true;
}

bool ValueReader::next_element(bool& more) {
    auto& f = stack_.back();
    const auto& a = f.node->get_ref<const Json::array_t&>();
    more = f.pos < a.size();
    if (more) cur_ = &a[f.pos++];
    return true;
}

bool ValueReader::next_key(std::string& key, bool& more) {
    auto& f = stack_.back();
    more = f.pos < f.entries.size();
    if (more) {
        const auto* e = f.entries[f.pos++];
        key = e->first;
        cur_ = &e->second;
    }
    return true;
}

bool ValueReader::close_seq() {
    auto f = std::move(stack_.back());
    stack_.pop_back();
    auto len = f.node->size();
    if (f.pos < len) return fail(fmt::format("invalid length {}, expected fewer elements in array", len));
    return true;
}

bool ValueReader::close_map() {
    auto f = std::move(stack_.back());
    stack_.pop_back();
    if (f.pos < f.entries.size())
        return fail(fmt::format("invalid length {}, expected fewer elements in map", f.entries.size()));
    return true;
}

bool ValueReader::open_enum(std::string& variant, bool& has_payload) {
    if (cur_->is_string()) {
        variant = cur_->get_ref<const std::string&>();
        has_payload = false;
        return true;
    }
    if (cur_->is_object()) {
        const auto& o = cur_->get_ref<const Json::object_t&>();
        if (o.size() != 1) return fail("invalid value: map, expected map with a single key");
        variant = o.begin()->first;
        payload_ = &o.begin()->second;
        has_payload = true;
        return true;
    }
    return invalid_type("string or map");
}

bool ValueReader::enum_payload() {
    cur_ = payload_;
    return true;
}

bool ValueReader::close_enum() { return true; }

} // namespace orv::codec
