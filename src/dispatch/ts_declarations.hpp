#pragma once
// The interface's TypeScript declarations of every command's arguments and answer, written
// from the commands' typed shapes and the codec's field tables, so that the interface and the
// back end share one description of each record.
//
// A record is declared as the back end writes it (`Name`); where what it reads differs (a
// member it may leave off, a none it accepts as absent), the form it reads is declared too
// (`NameInput`). Arguments are read, answers written. A name two records share is prefixed
// with each one's namespace (`GitLogEntry`, `McpLogEntry`).

#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/codec.hpp"
#include "dispatch/command.hpp"

namespace orv::dispatch {

enum class Direction : std::uint8_t { Read, Write };

class TsDeclarations {
public:
    // Takes in one command: its arguments and answer, and every named type they reach.
    void add_command(std::string_view name, const CommandShape& shape);
    // A command without a typed shape: any arguments, an unknown answer.
    void add_untyped_command(std::string_view name);
    // Takes in one named root type, declared whether or not a command reaches it.
    void add_type(const codec::TypeOps& type, Direction d);

    // The named types sorted by name, then the `Commands` map sorted by command.
    std::string text();
    // Commands whose answer is described as `unknown`, after text().
    const std::vector<std::string>& unknown_answers() const { return unknown_answers_; }

private:
    struct Named {
        const void* desc = nullptr;
        codec::ShapeKind kind = codec::ShapeKind::Unknown;
        std::string_view type_name;
        bool read = false, write = false;
        std::string name;
    };
    struct Command {
        std::string name;
        CommandShape shape;
        bool typed;
    };

    void collect(const codec::TypeOps& t, Direction d);
    void assign_names();
    bool differs(const codec::TypeOps& t);
    bool differs(const Named& n);
    std::string type(const codec::TypeOps& t, Direction d);
    std::string name_of(const void* desc, Direction d);
    std::string declaration(const Named& n, Direction d);
    std::string field(const codec::FieldDesc& f, Direction d);

    std::map<const void*, Named> named_;
    std::map<const void*, int> differs_; // 1 in progress, 2 same, 3 differs
    std::vector<Command> commands_;
    std::vector<std::string> unknown_answers_;
};

// The declarations of every typed command of the table; untyped entries answer `unknown`.
std::string ts_declarations(std::span<const CommandEntry> table);

} // namespace orv::dispatch
