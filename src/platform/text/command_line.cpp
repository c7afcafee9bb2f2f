/*
 * Turns a list of words into values held in the caller's own variables. Each declaring call stores
 * an option with a parser or flag pointer bound to its target, so the targets must outlive
 * parsing. Parse then walks the words once, finds each option by name and hands its value to that
 * parser, which answers with an error text or an empty string. Declarations come before Parse,
 * since an undeclared option is an error there. FirstOperand and Usage read the same option list
 * without changing it.
 */
#include "platform/text/command_line.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "platform/core/misuse.h"
#include "platform/core/portable.h"

namespace keyrain::platform {

namespace {

// A bound as people write it: "200", "1e-06", "86400", not "200.000000".
std::string Shortest(double d) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", d);
    return text;
}

template <class T>
bool ParseWhole(std::string_view s, T& out) {
    // The whole text must be the number: an empty text fails, and so does "10ms", where conversion
    // stops at the 'm' and p falls short of end.
    if (s.empty()) return false;
    const char* end = s.data() + s.size();
    auto [p, ec] = FromChars(s.data(), end, out);
    return ec == std::errc() && p == end;
}

}  // namespace

CommandLine::CommandLine(std::string program, std::string summary)
    : program_(std::move(program)), summary_(std::move(summary)) {}

// The returned reference points into options_ and is good only until the next Add grows the
// vector, so callers fill in flag or parse at once.
CommandLine::Option& CommandLine::Add(std::string name, std::string valueName, std::string help) {
    if (!name.starts_with("--"))
        Misuse("CommandLine: the option \"" + name + "\" is to be spelled --" + name);
    if (Find(name)) Misuse("CommandLine: the option " + name + " is declared twice");
    options_.push_back({std::move(name), std::move(valueName), std::move(help), nullptr});
    return options_.back();
}

CommandLine::Option* CommandLine::Find(std::string_view name) {
    for (Option& o : options_)
        if (o.name == name) return &o;
    return nullptr;
}

// Answers false for an undeclared name as well as for an option that was not given.
bool CommandLine::Given(std::string_view name) const {
    for (const Option& o : options_)
        if (o.name == name) return o.given;
    return false;
}

void CommandLine::Flag(std::string name, std::string help, bool& target) {
    Add(std::move(name), {}, std::move(help)).flag = &target;
}

void CommandLine::Custom(std::string name, std::string valueName, std::string help,
                         std::function<std::string(std::string_view)> parse) {
    Add(std::move(name), std::move(valueName), std::move(help)).parse = std::move(parse);
}

void CommandLine::Text(std::string name, std::string valueName, std::string help,
                       std::string& target) {
    Custom(std::move(name), std::move(valueName), std::move(help), [&target](std::string_view v) {
        if (v.empty()) return std::string("expected a value");
        target.assign(v);
        return std::string();
    });
}

void CommandLine::Int(std::string name, std::string valueName, std::string help,
                      std::int64_t& target, std::int64_t min, std::int64_t max) {
    Custom(std::move(name), std::move(valueName), std::move(help),
           [&target, min, max](std::string_view v) {
               std::int64_t n = 0;
               if (!ParseWhole(v, n) || n < min || n > max)
                   return "expected a whole number from " + std::to_string(min) + " to " +
                          std::to_string(max);
               // Written only after the range check, so a refused value leaves the target as it
               // was.
               target = n;
               return std::string();
           });
}

void CommandLine::Number(std::string name, std::string valueName, std::string help, double& target,
                         double min, double max) {
    Custom(std::move(name), std::move(valueName), std::move(help),
           [&target, min, max](std::string_view v) {
               double d = 0;
               // NaN compares false against both bounds, so the range test alone would let it
               // through; isfinite stops it.
               if (!ParseWhole(v, d) || !std::isfinite(d) || d < min || d > max)
                   return "expected a number from " + Shortest(min) + " to " + Shortest(max);
               target = d;
               return std::string();
           });
}

void CommandLine::Size(std::string name, std::string help, int& width, int& height, int max) {
    Custom(std::move(name), "WxH", std::move(help), [&width, &height, max](std::string_view v) {
        const std::size_t x = v.find('x');
        int w = 0, h = 0;
        // For "640x480" x is 3 and the halves are "640" and "480". "640x" fails on its empty half,
        // and "640x480x2" fails because "480x2" is not wholly a number.
        if (x == std::string_view::npos || !ParseWhole(v.substr(0, x), w) ||
            !ParseWhole(v.substr(x + 1), h) || w < 1 || h < 1 || w > max || h > max)
            return "expected WIDTHxHEIGHT in pixels, each 1 to " + std::to_string(max);
        width = w;
        height = h;
        return std::string();
    });
}

void CommandLine::Positionals(std::string valueName, std::vector<std::string>& target) {
    positionalName_ = std::move(valueName);
    positionals_ = &target;
}

Status CommandLine::Parse(std::span<const std::string_view> args) {
    help_ = false;
    for (Option& o : options_)
        o.given = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string_view arg = args[i];
        // Help wins over the words after it, which go unchecked; an error in an earlier word is
        // still returned first.
        if (arg == "--help" || arg == "-h") {
            help_ = true;
            return {};
        }
        if (!arg.starts_with("-") || arg == "-") {
            if (!positionals_)
                return Status::Fail("unexpected argument \"" + std::string(arg) + "\"");
            positionals_->emplace_back(arg);
            continue;
        }
        std::string_view name = arg, value;
        bool joined = false;
        // Splits at the first '=', so "--song=a=b" gives the value "a=b".
        if (std::size_t eq = arg.find('='); eq != std::string_view::npos) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
            joined = true;
        }
        Option* o = Find(name);
        if (!o) return Status::Fail("unknown option " + std::string(name));
        if (o->given) return Status::Fail("option " + o->name + " given twice");
        // Marked before its value is parsed, so Given is true even when that value is then
        // refused.
        o->given = true;
        if (o->flag) {
            if (joined) return Status::Fail("option " + o->name + " takes no value");
            *o->flag = true;
            continue;
        }
        if (!joined) {
            if (i + 1 >= args.size())
                return Status::Fail("option " + o->name + " needs " + o->valueName);
            // The next word is taken whatever it looks like: "--offset -5" passes "-5" on, and
            // "--song --help" makes "--help" the song.
            value = args[++i];
        }
        if (std::string error = o->parse(value); !error.empty())
            return Status::Fail("option " + o->name + " \"" + std::string(value) + "\": " + error);
    }
    return {};
}

// Has to step over words the way Parse consumes them. In "--data-dir D chart 0", word 0 is a
// declared option that takes a value, so i moves past D and the answer is 2. An undeclared option
// is taken to have no value.
std::optional<std::size_t> CommandLine::FirstOperand(std::span<const std::string_view> args) const {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (arg == "--help" || arg == "-h") return std::nullopt;
        if (!arg.starts_with("-") || arg == "-") return i;
        // A joined value is part of this same word, so no further word is skipped.
        if (arg.find('=') != std::string_view::npos) continue;
        for (const Option& o : options_)
            if (o.name == arg && !o.flag) ++i;  // its value is no operand
    }
    return std::nullopt;
}

Status CommandLine::Parse(int argc, const char* const* argv) {
    std::vector<std::string_view> args;
    for (int i = 1; i < argc; ++i)
        args.emplace_back(argv[i]);
    return Parse(args);
}

std::string CommandLine::Usage() const {
    std::string out = "usage: " + program_ + " [options]";
    if (positionals_) out += " [" + positionalName_ + "...]";
    out += "\n";
    if (!summary_.empty()) out += summary_ + "\n";
    out += "options:\n";
    std::size_t width = 0;
    // The widest name and value pair sets the help column: "--song NAME" takes 6 + 1 + 4 = 11.
    for (const Option& o : options_)
        width = std::max(width, o.name.size() + (o.valueName.empty() ? 0 : o.valueName.size() + 1));
    for (const Option& o : options_) {
        std::string left = o.name + (o.valueName.empty() ? "" : " " + o.valueName);
        out += "  " + left + std::string(width - left.size() + 2, ' ') + o.help + "\n";
    }
    // "--help" is 6 wide, so its padding, width - 6 + 2, is width - 4: 7 spaces when width is 11.
    // The guard keeps the unsigned subtraction from wrapping when no option is declared.
    out += "  --help" + std::string(width > 4 ? width - 4 : 2, ' ') + "show this help\n";
    return out;
}

}  // namespace keyrain::platform
