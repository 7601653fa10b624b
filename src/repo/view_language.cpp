#include "repo/view_language.hpp"

#include <utility>

namespace orv::repo {

std::string view_language_for_extension(std::string_view ext) {
    static constexpr std::pair<std::string_view, std::string_view> kTable[] = {
        {"c", "c"},
        {"h", "c"},
        {"cc", "cpp"},
        {"hh", "cpp"},
        {"cpp", "cpp"},
        {"cxx", "cpp"},
        {"hpp", "cpp"},
        {"cs", "csharp"},
        {"css", "css"},
        {"dockerfile", "dockerfile"},
        {"go", "go"},
        {"html", "html"},
        {"htm", "html"},
        {"vue", "html"},
        {"java", "java"},
        {"js", "javascript"},
        {"jsx", "javascript"},
        {"mjs", "javascript"},
        {"cjs", "javascript"},
        {"json", "json"},
        {"kt", "kotlin"},
        {"kts", "kotlin"},
        {"lua", "lua"},
        {"md", "markdown"},
        {"markdown", "markdown"},
        {"php", "php"},
        {"ps1", "powershell"},
        {"py", "python"},
        {"rb", "ruby"},
        {"rs", "rust"},
        {"scss", "scss"},
        {"sass", "scss"},
        {"sh", "shell"},
        {"bash", "shell"},
        {"sql", "sql"},
        {"swift", "swift"},
        {"toml", "toml"},
        {"ts", "typescript"},
        {"tsx", "typescript"},
        {"xml", "xml"},
        {"yaml", "yaml"},
        {"yml", "yaml"},
    };
    for (auto [e, id] : kTable)
        if (e == ext) return std::string(id);
    return "plaintext";
}

} // namespace orv::repo
