// The page's entry into the logic: every handler of the window as a C
// function that returns, as JSON text, the messages it raised and the state
// after it. The page (through WebAssembly) and the native equivalence driver
// call the same functions.
#pragma once

#include <cstdint>

extern "C" {

// Handlers. Each returns {"messages":[{"text":..., "state":...}], "state":...}:
// every message with the state as it stood when it was raised, then the state
// after the handler. The text stays valid until the next call.
const char *Button1Click();
const char *Button2Click();
const char *Button3Click();
const char *Button4Click();
const char *Button5Click();
const char *Button6Click();
const char *Button7Click();
const char *Edit1Click(int cell);      // cell 1..10
const char *Label2Click(int slot);     // slot 1..9
const char *Label2DblClick(int slot);  // slot 1..9, after its click
const char *RadioButton1Click();
const char *RadioButton2Click();
const char *RadioGroup1Click(int item);  // item 0..6

// The state alone, as the handlers return it.
const char *State();
void SeedRandom(std::uint32_t seed);
// Back to the start state (the random source runs on); returns the state.
const char *ResetGame();
// The page's choice of questions, from its address: kinds, bit k - 1 for
// kind k (0: the mode draws); factors of kinds 5 to 7, bit e - 1 for 10^e
// (0: all three). ResetGame forgets it. Returns the state.
const char *ChooseQuestions(int kinds, int factors);
}
