// A small declarative command-line parser. Each option is declared with the
// variable its value lands in; the app declares its own options and the game
// adds more before parsing:
//
//   CommandLine cli("keyrain");
//   AppOptions app;
//   app.Declare(cli);
//   std::string song;
//   cli.Text("--song", "NAME", "play this song", song);
//   if (Status s = cli.Parse(argc, argv); !s) { print s.error() and cli.Usage(); exit 2 }
//
// Values follow their option ("--frames 10") or are joined by '=' ("--frames=10").
// Unknown options, missing or malformed values and stray arguments are errors.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/result.h"

namespace keyrain::platform {

class CommandLine {
public:
    explicit CommandLine(std::string program, std::string summary = {});

    void Flag(std::string name, std::string help, bool& target);
    void Text(std::string name, std::string valueName, std::string help, std::string& target);
    void Int(std::string name, std::string valueName, std::string help, std::int64_t& target,
             std::int64_t min, std::int64_t max);
    void Number(std::string name, std::string valueName, std::string help, double& target,
                double min, double max);
    // "WxH" with both sides in 1..max.
    void Size(std::string name, std::string help, int& width, int& height, int max = 16384);
    // Any other value: `parse` returns an error message, or empty when it took the value.
    void Custom(std::string name, std::string valueName, std::string help,
                std::function<std::string(std::string_view)> parse);
    // Arguments that are not options (a subcommand's operands); without this they are errors.
    void Positionals(std::string valueName, std::vector<std::string>& target);

    // Options may be given once each. `--help` sets helpRequested() and stops.
    Status Parse(std::span<const std::string_view> args);
    Status Parse(int argc, const char* const* argv);  // argv[0] is the program
    bool helpRequested() const { return help_; }
    // Where the first operand is (a word that is neither an option nor a declared option's
    // value), so that a subcommand may come after options: "--data-dir D chart 0". Stops at
    // --help; nullopt when there is none.
    std::optional<std::size_t> FirstOperand(std::span<const std::string_view> args) const;
    // Whether an option was given in the last Parse.
    bool Given(std::string_view name) const;

    std::string Usage() const;

private:
    struct Option {
        std::string name, valueName, help;
        std::function<std::string(std::string_view)> parse;  // null for a flag
        bool* flag = nullptr;
        bool given = false;
    };
    Option& Add(std::string name, std::string valueName, std::string help);
    Option* Find(std::string_view name);

    std::string program_, summary_;
    std::vector<Option> options_;
    std::string positionalName_;
    std::vector<std::string>* positionals_ = nullptr;
    bool help_ = false;
};

}  // namespace keyrain::platform
