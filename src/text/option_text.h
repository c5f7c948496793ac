// The one reader of options as people write them on a command line: "--name=value" in one
// argument, or "--name value" in two. Header-only, for every program.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace station {

struct WrittenOption {
  std::string name;
  std::optional<std::string> value;  // what followed '=' in the same argument
};

// "--name=value" as its name and value; any other argument is a name alone.
inline WrittenOption SplitOption(const std::string& argument) {
  const auto eq = argument.find('=');
  if (argument.rfind("--", 0) != 0 || eq == std::string::npos) return {argument, std::nullopt};
  return {argument.substr(0, eq), argument.substr(eq + 1)};
}

// The name an argument gives if it is an option with its value after '=': the text before '='.
inline std::string NameBeforeValue(const std::string& argument) {
  return argument.substr(0, argument.find('='));
}

// The value of `option`, the one at args[at]: its own after '=', else the next argument, past which
// `at` then moves. When there is none, or the next argument is an option forgotten rather than a
// value (`isOption` says, given the whole argument), nothing, and `error` says so in one line with
// that argument as `quote` shows it; such a value can still be given as NAME=VALUE.
template <typename IsOption, typename Quote>
std::optional<std::string> OptionValue(const WrittenOption& option,
                                       const std::vector<std::string>& args, std::size_t& at,
                                       IsOption isOption, Quote quote, std::string& error) {
  if (option.value) return option.value;
  if (at + 1 >= args.size()) {
    error = option.name + " needs a value";
    return std::nullopt;
  }
  const std::string& next = args[at + 1];
  if (isOption(next)) {
    error = option.name + " needs a value, not the option ";
    error += quote(next);
    return std::nullopt;
  }
  return args[++at];
}

}  // namespace station
