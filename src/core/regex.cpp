#include "core/regex.hpp"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

namespace orv {

struct Regex::Impl {
    pcre2_code* code = nullptr;
    pcre2_match_context* mctx = nullptr;
    ~Impl() {
        if (mctx) pcre2_match_context_free(mctx);
        if (code) pcre2_code_free(code);
    }
};

namespace {
struct MatchData {
    pcre2_match_data* md;
    explicit MatchData(const pcre2_code* code) : md(pcre2_match_data_create_from_pattern(code, nullptr)) {}
    ~MatchData() { pcre2_match_data_free(md); }
};
} // namespace

Regex::Regex(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Regex::Regex(Regex&&) noexcept = default;
Regex& Regex::operator=(Regex&&) noexcept = default;
Regex::~Regex() = default;

Result<Regex> Regex::compile(std::string_view pattern, bool user_supplied) {
    int err = 0;
    PCRE2_SIZE off = 0;
    auto impl = std::make_unique<Impl>();
    impl->code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), PCRE2_UTF | PCRE2_UCP,
                               &err, &off, nullptr);
    if (!impl->code) {
        PCRE2_UCHAR buf[256];
        pcre2_get_error_message(err, buf, sizeof buf);
        return fail(AppError::invalid("regex parse error at offset " + std::to_string(off) + ": " +
                                      reinterpret_cast<const char*>(buf)));
    }
    pcre2_jit_compile(impl->code, PCRE2_JIT_COMPLETE); // falls back to the interpreter when unavailable
    if (user_supplied) {
        impl->mctx = pcre2_match_context_create(nullptr);
        pcre2_set_match_limit(impl->mctx, 1'000'000);
        pcre2_set_depth_limit(impl->mctx, 10'000);
    }
    return Regex(std::move(impl));
}

bool Regex::find(std::string_view text, std::size_t start, Match& out) const {
    MatchData m(impl_->code);
    int rc =
        pcre2_match(impl_->code, reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), start, 0, m.md, impl_->mctx);
    if (rc <= 0) return false;
    auto* ov = pcre2_get_ovector_pointer(m.md);
    out.begin = ov[0];
    out.end = ov[1];
    out.groups.clear();
    for (int g = 1; g < rc; ++g) {
        if (ov[2 * g] == PCRE2_UNSET)
            out.groups.emplace_back(-1, -1);
        else
            out.groups.emplace_back(static_cast<std::ptrdiff_t>(ov[2 * g]), static_cast<std::ptrdiff_t>(ov[2 * g + 1]));
    }
    return true;
}

bool Regex::is_match(std::string_view text) const {
    Match m;
    return find(text, 0, m);
}

std::string Regex::replace_all(std::string_view text, std::string_view with) const {
    std::string out;
    std::size_t pos = 0;
    Match m;
    while (pos <= text.size() && find(text, pos, m)) {
        out.append(text.substr(pos, m.begin - pos));
        for (std::size_t i = 0; i < with.size(); ++i) {
            if (with[i] == '$' && i + 1 < with.size() && with[i + 1] >= '0' && with[i + 1] <= '9') {
                auto g = static_cast<std::size_t>(with[++i] - '0');
                if (g == 0)
                    out.append(text.substr(m.begin, m.end - m.begin));
                else if (g <= m.groups.size() && m.groups[g - 1].first >= 0)
                    out.append(text.substr(static_cast<std::size_t>(m.groups[g - 1].first),
                                           static_cast<std::size_t>(m.groups[g - 1].second - m.groups[g - 1].first)));
            } else {
                out.push_back(with[i]);
            }
        }
        if (m.end == m.begin) {
            // An empty match moves on by one whole character.
            if (m.end >= text.size()) {
                pos = text.size() + 1;
                break;
            }
            std::size_t step = 1;
            while (m.end + step < text.size() && (static_cast<unsigned char>(text[m.end + step]) & 0xC0) == 0x80)
                ++step;
            out.append(text.substr(m.end, step));
            pos = m.end + step;
        } else {
            pos = m.end;
        }
    }
    if (pos < text.size()) out.append(text.substr(pos));
    return out;
}

} // namespace orv
