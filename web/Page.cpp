// The page's boundary: the handlers of the window exported as C functions,
// and the logic's whole state written as JSON for the page to show. The only
// C++ that knows of the browser; it also builds natively for the equivalence test.
#include "web/Page.h"

#include <string>
#include <vector>

#include "board/Board.h"
#include "flow/Flow.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#define PAGE_EXPORT EMSCRIPTEN_KEEPALIVE
#else
#define PAGE_EXPORT
#endif

namespace {

// What the last call returns; the caller copies it before the next call.
std::string reply;

// The messages raised during the handler in progress, each with its state.
struct Raised {
    std::string text;
    std::string state;
};
std::vector<Raised> raised;

void AppendString(std::string &out, const std::string &text)
{
    static const char hex[] = "0123456789abcdef";
    out += '"';
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            out += "\\u00";
            out += hex[byte >> 4];
            out += hex[byte & 15];
        } else {
            out += c;  // UTF-8 passes through whole
        }
    }
    out += '"';
}

void AppendField(std::string &out, const char *name)
{
    if (out.back() != '{')
        out += ',';
    out += '"';
    out += name;
    out += "\":";
}

void AppendBool(std::string &out, const char *name, bool value)
{
    AppendField(out, name);
    out += value ? "true" : "false";
}

void AppendText(std::string &out, const char *name, const std::string &value)
{
    AppendField(out, name);
    AppendString(out, value);
}

void AppendInt(std::string &out, const char *name, int value)
{
    AppendField(out, name);
    out += std::to_string(value);
}

// Everything Tfm::ShowState reads, plus the question's kind and second chance
// for tests. The shape is the page's contract: see web/README.md.
std::string StateJson()
{
    using board::Board;
    using board::Controls;
    std::string out = "{";
    AppendField(out, "cells");
    out += '[';
    for (int i = 1; i <= 10; ++i) {
        const board::Cell &cell = Board.Cells[i];
        out += i > 1 ? ",{" : "{";
        AppendText(out, "text", cell.Text);
        AppendBool(out, "visible", cell.Visible);
        AppendBool(out, "red", cell.Colour == board::CellColour::Red);
        out += '}';
    }
    out += ']';
    AppendField(out, "slots");
    out += '[';
    for (int k = 1; k <= 9; ++k) {
        if (k > 1)
            out += ',';
        AppendString(out, Board.Separators[k]);
    }
    out += ']';
    AppendText(out, "Label1", Controls.Label1.Text);
    AppendText(out, "Label11", Controls.Label11.Text);
    AppendBool(out, "Button1", Controls.Button1.Visible);
    AppendBool(out, "Button2", Controls.Button2.Visible);
    AppendBool(out, "Button5", Controls.Button5.Visible);
    AppendBool(out, "Button6", Controls.Button6.Visible);
    AppendBool(out, "Button7", Controls.Button7.Visible);
    AppendBool(out, "RadioButton1", Controls.RadioButton1.Checked);
    const board::RadioGroup &places = Controls.RadioGroup1;
    AppendField(out, "RadioGroup1");
    out += '{';
    AppendBool(out, "visible", places.Visible);
    AppendBool(out, "enabled", places.Enabled);
    AppendInt(out, "itemIndex", places.ItemIndex);
    AppendField(out, "items");
    out += '[';
    for (std::size_t item = 0; item < places.Items.size(); ++item) {
        if (item > 0)
            out += ',';
        AppendString(out, places.Items[item]);
    }
    out += "]}";
    AppendBool(out, "help", Controls.help.Visible);
    AppendText(out, "aide", Controls.aide.Text);
    AppendBool(out, "closing", Controls.Closing);
    AppendInt(out, "kind", board::KindNumber(board::Question.Kind));
    AppendBool(out, "secondChance", board::Question.SecondChance);
    out += '}';
    return out;
}

// The logic's message box returns at once here; the page shows each message
// later, over the board as it stood when the message was raised.
void Record(const std::string &text) { raised.push_back({text, StateJson()}); }

template <typename Handler>
const char *Run(Handler handler)
{
    board::SetMessageBox(Record);
    raised.clear();
    handler();
    reply = "{\"messages\":[";
    for (std::size_t m = 0; m < raised.size(); ++m) {
        if (m > 0)
            reply += ',';
        reply += "{\"text\":";
        AppendString(reply, raised[m].text);
        reply += ",\"state\":";
        reply += raised[m].state;
        reply += '}';
    }
    reply += "],\"state\":";
    reply += StateJson();
    reply += '}';
    raised.clear();
    return reply.c_str();
}

}  // namespace

extern "C" {

PAGE_EXPORT const char *Button1Click() { return Run(flow::Button1Click); }
PAGE_EXPORT const char *Button2Click() { return Run(flow::Button2Click); }
PAGE_EXPORT const char *Button3Click() { return Run(flow::Button3Click); }
PAGE_EXPORT const char *Button4Click() { return Run(flow::Button4Click); }
PAGE_EXPORT const char *Button5Click() { return Run(flow::Button5Click); }
PAGE_EXPORT const char *Button6Click() { return Run(flow::Button6Click); }
PAGE_EXPORT const char *Button7Click() { return Run(flow::Button7Click); }
PAGE_EXPORT const char *Edit1Click(int cell)
{
    return Run([cell] { flow::Edit1Click(cell); });
}
PAGE_EXPORT const char *Label2Click(int slot)
{
    return Run([slot] { flow::Label2Click(slot); });
}
PAGE_EXPORT const char *Label2DblClick(int slot)
{
    return Run([slot] { flow::Label2DblClick(slot); });
}
PAGE_EXPORT const char *RadioButton1Click() { return Run(flow::RadioButton1Click); }
PAGE_EXPORT const char *RadioButton2Click() { return Run(flow::RadioButton2Click); }
PAGE_EXPORT const char *RadioGroup1Click(int item)
{
    return Run([item] { flow::RadioGroup1Click(item); });
}

PAGE_EXPORT const char *State()
{
    reply = StateJson();
    return reply.c_str();
}

PAGE_EXPORT void SeedRandom(std::uint32_t seed) { board::SeedRandom(seed); }

PAGE_EXPORT const char *ResetGame()
{
    board::ResetGame();
    return State();
}

PAGE_EXPORT const char *ChooseQuestions(int kinds, int factors)
{
    board::Controls.Choice = {static_cast<std::uint8_t>(kinds & 0x7f), static_cast<std::uint8_t>(factors & 7)};
    return State();
}

}  // extern "C"
