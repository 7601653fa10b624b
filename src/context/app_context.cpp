#include "context/app_context.hpp"

#include <charconv>

#include "context/assets.hpp"

namespace orv::context {
namespace {

constexpr std::string_view kProductName = "Orvane";
constexpr std::string_view kVersion = ORV_VERSION;
constexpr std::string_view kIdentifier = "com.wexholt.orvane";
constexpr std::string_view kDevUrl = "http://localhost:5174";

constexpr std::string_view kPolicy =
    "default-src 'self' ipc: http://ipc.localhost; img-src 'self' data: https:; script-src 'self'; "
    "style-src 'self' 'unsafe-inline'; font-src 'self' data:; connect-src 'self' ipc: http://ipc.localhost; "
    "object-src 'none'; base-uri 'none'; frame-ancestors 'none'; form-action 'none'";

// Releases are signed with our own key; only its public half travels with the program: the
// Base64 text of the two-line minisign public key file.
constexpr std::string_view kUpdaterPubkey =
    "dW50cnVzdGVkIGNvbW1lbnQ6IG1pbmlzaWduIHB1YmxpYyBrZXkgNTE4Mzg0QzMwMTU3NDBERgpSV1RmUUZjQnc0U0RVWHBWY2tZMkpKYV"
    "Z5eURWc0grWUJrZUJhUlVSU3lxdGZDNjhlVWJZSit4UQo=";

constexpr std::string_view kUpdateService = "https://updates.wexholt.com/api/updater/latest/{{target}}-{{arch}}";
constexpr std::string_view kReleaseDownload =
    "https://github.com/wexholt/orvane/releases/latest/download/latest-{{target}}-{{arch}}.json";

// The program icon at 32 x 32: a rounded tile in the icon's green gradient with the gold branch
// sign, rendered when the program is compiled.
struct Rgb {
    int r, g, b;
};

constexpr Rgb mix(Rgb a, Rgb b, int num, int den) {
    return {a.r + (b.r - a.r) * num / den, a.g + (b.g - a.g) * num / den, a.b + (b.b - a.b) * num / den};
}

// Squared distance from (px, py) to the segment (ax, ay)-(bx, by).
constexpr double segment_distance2(double px, double py, double ax, double ay, double bx, double by) {
    const double dx = bx - ax, dy = by - ay;
    double t = ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy);
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    const double qx = ax + t * dx - px, qy = ay + t * dy - py;
    return qx * qx + qy * qy;
}

constexpr std::array<std::uint8_t, kIconSize * kIconSize * 4> render_icon() {
    std::array<std::uint8_t, kIconSize * kIconSize * 4> px{};
    constexpr Rgb kTop{0x10, 0xb9, 0x81}, kBottom{0x0f, 0x76, 0x6e};
    constexpr Rgb kGoldTop{0xfd, 0xe6, 0x8a}, kGoldBottom{0xf5, 0x9e, 0x0b};
    constexpr double kLo = 1.0, kHi = 31.0, kRadius = 6.75;
    for (int y = 0; y < kIconSize; ++y)
        for (int x = 0; x < kIconSize; ++x) {
            const double cx = x + 0.5, cy = y + 0.5;
            const double kx = cx < kLo + kRadius ? kLo + kRadius : (cx > kHi - kRadius ? kHi - kRadius : cx);
            const double ky = cy < kLo + kRadius ? kLo + kRadius : (cy > kHi - kRadius ? kHi - kRadius : cy);
            const bool tile = cx >= kLo && cx <= kHi && cy >= kLo && cy <= kHi &&
                              (cx - kx) * (cx - kx) + (cy - ky) * (cy - ky) <= kRadius * kRadius;
            if (!tile) continue;
            auto dot = [&](double ox, double oy, double r) {
                return (cx - ox) * (cx - ox) + (cy - oy) * (cy - oy) <= r * r;
            };
            const bool trunk = segment_distance2(cx, cy, 11, 8, 11, 25) <= 1.3 * 1.3;
            const bool branch = segment_distance2(cx, cy, 11, 16, 16, 21) <= 1.3 * 1.3 ||
                                segment_distance2(cx, cy, 16, 21, 21, 21) <= 1.3 * 1.3;
            const bool gold = trunk || branch || dot(11, 8, 3.2) || dot(21.5, 21, 3.2);
            const Rgb c =
                gold ? mix(kGoldTop, kGoldBottom, y, kIconSize - 1) : mix(kTop, kBottom, x + y, 2 * (kIconSize - 1));
            auto* p = &px[static_cast<std::size_t>((y * kIconSize + x) * 4)];
            p[0] = static_cast<std::uint8_t>(c.r);
            p[1] = static_cast<std::uint8_t>(c.g);
            p[2] = static_cast<std::uint8_t>(c.b);
            p[3] = 255;
        }
    return px;
}

constexpr auto kIcon = render_icon();

constexpr std::string_view kIconPaths[] = {"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png",
                                           "icons/icon.icns", "icons/icon.ico"};

// "scheme://authority[/path]" in its text form: an empty path is "/".
std::string url_text(std::string_view url) {
    const auto scheme_end = url.find("://");
    const auto path_start = url.find('/', scheme_end == std::string_view::npos ? 0 : scheme_end + 3);
    std::string out(url);
    if (path_start == std::string_view::npos) out += '/';
    return out;
}

std::optional<std::uint64_t> parse_number(std::string_view s) {
    if (s.empty() || (s.size() > 1 && s[0] == '0')) return std::nullopt;
    std::uint64_t v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return v;
}

} // namespace

std::optional<SemVer> parse_semver(std::string_view text) {
    SemVer v;
    if (auto plus = text.find('+'); plus != std::string_view::npos) {
        v.build = std::string(text.substr(plus + 1));
        if (v.build.empty()) return std::nullopt;
        text = text.substr(0, plus);
    }
    if (auto dash = text.find('-'); dash != std::string_view::npos) {
        v.pre = std::string(text.substr(dash + 1));
        if (v.pre.empty()) return std::nullopt;
        text = text.substr(0, dash);
    }
    std::uint64_t* parts[] = {&v.major, &v.minor, &v.patch};
    for (int i = 0; i < 3; ++i) {
        auto dot = text.find('.');
        if ((i < 2) == (dot == std::string_view::npos)) return std::nullopt;
        auto n = parse_number(text.substr(0, dot));
        if (!n) return std::nullopt;
        *parts[i] = *n;
        text = dot == std::string_view::npos ? std::string_view{} : text.substr(dot + 1);
    }
    return v;
}

int compare_semver(const SemVer& a, const SemVer& b) {
    auto cmp = [](std::uint64_t x, std::uint64_t y) { return x < y ? -1 : (x > y ? 1 : 0); };
    if (int c = cmp(a.major, b.major)) return c;
    if (int c = cmp(a.minor, b.minor)) return c;
    if (int c = cmp(a.patch, b.patch)) return c;
    if (a.pre.empty() || b.pre.empty()) return a.pre.empty() == b.pre.empty() ? 0 : (a.pre.empty() ? 1 : -1);
    // Dot-separated identifiers: numbers by value and before words, words by bytes.
    std::string_view x = a.pre, y = b.pre;
    while (!x.empty() && !y.empty()) {
        auto xd = x.find('.'), yd = y.find('.');
        auto xi = x.substr(0, xd), yi = y.substr(0, yd);
        auto xn = parse_number(xi), yn = parse_number(yi);
        int c = xn && yn ? cmp(*xn, *yn) : (xn ? -1 : (yn ? 1 : xi.compare(yi) < 0 ? -1 : (xi == yi ? 0 : 1)));
        if (c) return c;
        x = xd == std::string_view::npos ? std::string_view{} : x.substr(xd + 1);
        y = yd == std::string_view::npos ? std::string_view{} : y.substr(yd + 1);
    }
    return x.empty() == y.empty() ? 0 : (x.empty() ? -1 : 1);
}

AppContext build_app_context(const AssetTable& assets) {
    AppContext c;
    EmbeddedConfig& cfg = c.config;
    cfg.product_name = kProductName;
    cfg.version = kVersion;
    cfg.identifier = kIdentifier;
    cfg.main_window = MainWindowConfig{};
    cfg.security.csp = kPolicy;
    cfg.dev_url = url_text(kDevUrl);
    cfg.frontend_dist = "../dist";
    cfg.bundle.icons.assign(std::begin(kIconPaths), std::end(kIconPaths));

    c.deep_link = DeepLinkSettings{DeepLinkDesktop{{"orv"}}};
    c.shell = ShellSettings{"^https://[^\\s]+$"};
    c.updater = UpdaterSettings{false,
                                {std::string(kUpdateService), std::string(kReleaseDownload)},
                                std::string(kUpdaterPubkey),
                                UpdaterWindowsSettings{"passive", {"/norestart"}}};
    cfg.plugins = Json::object();
    cfg.plugins["deep-link"] = codec::encode(c.deep_link);
    cfg.plugins["shell"] = codec::encode(c.shell);
    cfg.plugins["updater"] = codec::encode(c.updater);

    c.assets = &assets;
    // The version is a constant of the build; CMake's project() has already checked its form.
    c.package = PackageIdentity{kProductName, parse_semver(kVersion).value_or(SemVer{}), "Wexholt, LLC",
                                "Wexholt, LLC's visual multi-repo Git manager.", "orvane"};
    c.acl = build_acl_tables();
    c.icon = WindowIcon{kIconSize, kIconSize, kIcon};
    return c;
}

AppContext* run_context_builder(AppContext* out, const AssetTable& assets) {
    *out = build_app_context(assets);
    return out;
}

const AppContext& app_context() {
    static const AppContext c = build_app_context(embedded_assets());
    return c;
}

} // namespace orv::context
