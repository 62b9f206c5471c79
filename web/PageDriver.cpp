// The page's functions driven natively, one call a line: reads lines such as
// "Button1Click", "Edit1Click 3" or "SeedRandom 42" and writes, one line
// each, the JSON the call returns (the state, for SeedRandom). The
// equivalence test plays the same lines on the WebAssembly module.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "web/Page.h"

namespace {

struct Call {
    const char *name;
    const char *(*plain)();
    const char *(*indexed)(int);
};

const Call Calls[] = {
    {"Button1Click", Button1Click, nullptr},
    {"Button2Click", Button2Click, nullptr},
    {"Button3Click", Button3Click, nullptr},
    {"Button4Click", Button4Click, nullptr},
    {"Button5Click", Button5Click, nullptr},
    {"Button6Click", Button6Click, nullptr},
    {"Button7Click", Button7Click, nullptr},
    {"Edit1Click", nullptr, Edit1Click},
    {"Label2Click", nullptr, Label2Click},
    {"Label2DblClick", nullptr, Label2DblClick},
    {"RadioButton1Click", RadioButton1Click, nullptr},
    {"RadioButton2Click", RadioButton2Click, nullptr},
    {"RadioGroup1Click", nullptr, RadioGroup1Click},
    {"State", State, nullptr},
    {"ResetGame", ResetGame, nullptr},
};

const char *Play(const std::string &name, long argument)
{
    if (name == "SeedRandom") {
        SeedRandom(static_cast<std::uint32_t>(argument));
        return State();
    }
    for (const Call &call : Calls) {
        if (name != call.name)
            continue;
        return call.plain ? call.plain() : call.indexed(static_cast<int>(argument));
    }
    return nullptr;
}

}  // namespace

int main()
{
    std::ios::sync_with_stdio(false);
    std::string line;
    while (std::getline(std::cin, line)) {
        const std::size_t space = line.find(' ');
        const std::string name = line.substr(0, space);
        const long argument = space == std::string::npos ? 0 : std::strtol(line.c_str() + space + 1, nullptr, 10);
        const char *reply = Play(name, argument);
        if (reply == nullptr) {
            std::cerr << "page_driver: no call named " << name << '\n';
            return 2;
        }
        std::cout << reply << '\n';
    }
    return 0;
}
