#include "config/shell_ext.hpp"

#include <gtest/gtest.h>

#include "dispatch/dispatcher.hpp"
#include "platform/registry.hpp"
#include "support/temp_dir.hpp"

namespace orv::config {
namespace {

namespace fs = std::filesystem;
namespace reg = platform::registry;
using orv::test::TempDir;
using orv::test::TempHome;
using orv::test::write_file;

const std::string kClsid(kShellExtClsid);
const std::string kHandler = "HKCU\\Software\\Classes\\Directory\\shellex\\ContextMenuHandlers\\Orvane";
const std::string kVerb = "HKCU\\Software\\Classes\\Drive\\shell\\Orvane";
const std::string kInproc = "HKCU\\Software\\Classes\\CLSID\\" + kClsid + "\\InprocServer32";

std::string status_text(const ShellExtensionStatus& s) { return json::to_text(codec::encode(s)); }

struct ShellExtTest : ::testing::Test {
    TempHome home;
    TempDir tmp;

    Json command(const std::string& name, bool expect_ok = true) {
        shell::AppHandle app;
        auto r = dispatch::run_command(*dispatch::find_command(name), Json::object(), false, app);
        EXPECT_EQ(r.ok, expect_ok) << name << ": " << r.value.dump();
        return r.value;
    }
};

TEST_F(ShellExtTest, StatusReadsTheFirstHandlerFoundAndItsLibrary) {
    EXPECT_EQ(status_text(shell_ext_status_read()), R"({"registered":false,"dll_path":null,"dll_present":false})");

    const fs::path dll = tmp / "orvane_shell.so";
    write_file(dll, "x");
    // Verb keys alone are enough.
    ASSERT_TRUE(reg::set_strings({{kVerb, "ExplorerCommandHandler", kClsid}, {kInproc, "", dll.string()}}));
    EXPECT_EQ(status_text(shell_ext_status_read()),
              R"({"registered":true,"dll_path":")" + dll.string() + R"(","dll_present":true})");
    fs::remove(dll);
    EXPECT_EQ(status_text(shell_ext_status_read()),
              R"({"registered":true,"dll_path":")" + dll.string() + R"(","dll_present":false})");

    // A handler key is asked first; the identifier matches without regard to case.
    std::string lower = kClsid;
    for (auto& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    ASSERT_TRUE(reg::set_string(kHandler, "", lower));
    EXPECT_TRUE(shell_ext_status_read().registered);

    // A foreign handler hides the correct verb keys behind it.
    ASSERT_TRUE(reg::set_string(kHandler, "", "{00000000-0000-0000-0000-000000000000}"));
    EXPECT_FALSE(shell_ext_status_read().registered);
}

TEST_F(ShellExtTest, TheLibraryIsFoundBesideTheProgramOrInABuildFolderUpToFiveLevelsUp) {
    const fs::path exe = tmp / "a/b/c/d/e/f/bin/orvane";
    fs::create_directories(exe.parent_path());
    auto missing = shell_ext_dll_path_from(exe);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().display(), "Could not locate orvane_shell.so next to the app binary or in shell_ext. "
                                         "Run the shell-ext build before installing the extension.");

    write_file(tmp / "a/shell_ext/orvane_shell.so", "six levels up");
    EXPECT_FALSE(shell_ext_dll_path_from(exe)) << "the seventh folder is not searched";
    write_file(tmp / "a/b/shell_ext/orvane_shell.so", "five levels up");
    EXPECT_EQ(shell_ext_dll_path_from(exe).value(), tmp / "a/b/shell_ext/orvane_shell.so");
    write_file(exe.parent_path() / "orvane_shell.so", "beside");
    EXPECT_EQ(shell_ext_dll_path_from(exe).value(), exe.parent_path() / "orvane_shell.so");
}

TEST_F(ShellExtTest, InstallAndUninstallThroughTheRealLibrary) {
    auto library = shell_ext_dll_path();
    ASSERT_TRUE(library) << library.error().display() << " (the shell_ext build comes with the program)";

    auto installed = command("shell_ext_install");
    EXPECT_EQ(installed["registered"], true);
    EXPECT_EQ(installed["dll_path"], library->string());
    EXPECT_EQ(installed["dll_present"], true);
    EXPECT_EQ(reg::get_string(kVerb, "MUIVerb").value(), "Orvane");
    EXPECT_EQ(reg::get_string(kVerb, "Icon").value(), library->string() + ",-100");
    EXPECT_EQ(reg::get_string(kVerb, "MultiSelectModel").value(), "Player");
    EXPECT_EQ(reg::get_string(kInproc, "ThreadingModel").value(), "Apartment");
    EXPECT_EQ(json::to_text(command("shell_ext_status")), json::to_text(installed));

    auto removed = command("shell_ext_uninstall");
    EXPECT_EQ(json::to_text(removed), R"({"registered":false,"dll_path":null,"dll_present":false})");
    EXPECT_FALSE(reg::key_exists("HKCU\\Software\\Classes\\CLSID").value());
    EXPECT_FALSE(reg::key_exists("HKCU\\Software\\Classes\\Drive").value());
    // Nothing registered: uninstalling again still succeeds.
    EXPECT_EQ(json::to_text(command("shell_ext_uninstall")), json::to_text(removed));
}

TEST_F(ShellExtTest, UninstallReportsEveryKeyItCouldNotDeleteAndTheLibraryFailure) {
    const fs::path not_a_library = tmp / "orvane_shell.so";
    write_file(not_a_library, "not a library");
    // All nine keys hold a value, so that every deletion has something to change.
    std::vector<reg::RegistryWrite> writes{{kInproc, "", not_a_library.string()}};
    for (std::string root : {"Directory", "Directory\\Background", "*", "Drive"})
        for (std::string kind : {"shellex\\ContextMenuHandlers", "shell"})
            writes.push_back({"HKCU\\Software\\Classes\\" + root + "\\" + kind + "\\Orvane", "", kClsid});
    ASSERT_TRUE(reg::set_strings(writes));
    // A folder where the registry's lock file belongs makes every change fail.
    const fs::path lock = home.config() / "orvane" / "registry.json.lock";
    fs::remove(lock);
    fs::create_directories(lock);

    auto text = command("shell_ext_uninstall", false).get<std::string>();
    EXPECT_EQ(text.rfind("orvane_shell.so cleanup failed: Failed to load orvane_shell.so: ", 0), 0u) << text;
    EXPECT_NE(text.find("; registry cleanup failed: " + kHandler + ": io error: "), std::string::npos) << text;
    EXPECT_NE(text.find("HKCU\\Software\\Classes\\CLSID\\" + kClsid + ": io error: "), std::string::npos) << text;
    std::size_t keys = 0;
    for (std::size_t at = text.find("HKCU\\"); at != std::string::npos; at = text.find("HKCU\\", at + 1))
        ++keys;
    EXPECT_EQ(keys, 9u) << "all nine deletions were attempted";
}

TEST_F(ShellExtTest, TheLibrarysUnregisterFailsOnlyWhenAKeyStays) {
    auto library = shell_ext_dll_path();
    ASSERT_TRUE(library) << library.error().display();
    // Nothing registered: the keys are already gone, which is success.
    EXPECT_TRUE(shell_ext_register_run(*library, true));

    ASSERT_TRUE(shell_ext_register_run(*library, false));
    const fs::path lock = home.config() / "orvane" / "registry.json.lock";
    fs::remove(lock);
    fs::create_directories(lock); // every change of the registry now fails
    auto r = shell_ext_register_run(*library, true);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().display(), "orvane_shell.so DllUnregisterServer returned 0x80004005");
    fs::remove(lock);
    EXPECT_TRUE(shell_ext_status_read().registered);
}

TEST_F(ShellExtTest, RegisterRunReportsLibrariesThatCannotBeLoaded) {
    auto r = shell_ext_register_run(tmp / "missing.so", false);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().display().rfind("Failed to load orvane_shell.so: ", 0), 0u);
}

} // namespace
} // namespace orv::config
