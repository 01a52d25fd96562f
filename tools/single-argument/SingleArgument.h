#pragma once

#include <iostream>
#include <optional>
#include <string>

/** The one file or folder name a tool takes. --help and -h print the usage (the tool then exits with 0); an
    argument with a leading dash is an option, never a name: an unknown one, a missing or an extra argument
    is refused with a message and the usage (exit code 2). */
struct SingleArgument
{
    std::optional<std::string> name;
    int exitCode = 0;
};

inline SingleArgument readSingleArgument (int argc, char** argv, const char* usage)
{
    const std::string first = argc > 1 ? argv[1] : "";

    if (argc == 2 && (first == "--help" || first == "-h"))
    {
        std::cout << "usage: " << usage << "\n";
        return {};
    }

    if (argc == 2 && first.rfind ("-", 0) != 0)
        return {first, 0};

    if (argc == 2)
        std::cerr << "unknown option: " << first << "\n";
    else
        std::cerr << (argc < 2 ? "missing argument" : "too many arguments") << "\n";

    std::cerr << "usage: " << usage << "\n";
    return {{}, 2};
}
