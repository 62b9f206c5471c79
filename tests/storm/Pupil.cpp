// The simulated pupil of the storms.
#include "Pupil.h"

#include <algorithm>
#include <numeric>

#include "Oracle.h"
#include "Rows.h"
#include "board/Board.h"

using namespace testing_support;

namespace storm {

namespace {

// Kind 4: what the oracle says a right answer removes.
void AnswerZeros(const board::BoardState &setUp, std::vector<Event> &events)
{
    const oracle::ZeroAnswer answer = oracle::SuperfluousZeros(setUp);
    // Starts from the question's own board, since random events may already have hidden digits or
    // emptied the comma's slot.
    events.push_back({Action::Restore});
    for (int cell : answer.cells)
        events.push_back({Action::Cell, cell});
    if (answer.commaGoes)
        events.push_back({Action::DoubleClick, answer.comma});
}

// Kinds 5 to 7: the result's units digit stays where the comma's move takes
// it; the expected result then tells how far the digits must reach each way.
void AnswerOperation(const board::BoardState &setUp, std::vector<Event> &events)
{
    // Example: 35 stands in cells 4 and 5, so last is 5. For a result of 0,035 the digits keep
    // their cells and the units digit falls in cell 2, so q is 2, whole 1 and decimals 3. The
    // result then spans cells 2 to 5, which takes two zeros on the left and none on the right.
    const int last = ShownCells(setUp).last;
    const int q = ResultUnitsCell(ParseOperationLine(board::Question.NumberText));
    const std::string result = oracle::ExpectedOperationResult();
    const auto point = result.find(',');
    const int whole = static_cast<int>(point == std::string::npos ? result.size() : point);
    const int decimals = point == std::string::npos ? 0 : static_cast<int>(result.size() - point - 1);
    const int left = q - whole + 1, right = q + decimals;
    events.push_back({Action::Restore});
    // A press takes no cell number: the first shows cell 3, the next cell 2, then cell 1. The loop
    // therefore only has to make the right number of presses.
    for (int j = 3; j >= left; --j)
        events.push_back({Action::ZeroLeft});
    for (int j = last + 1; j <= right; ++j)
        events.push_back({Action::ZeroRight});
    // Zeros the operand showed but the result drops: 350 becoming 3,5 has its units in cell 4, so
    // right is 5 and cell 6 goes.
    for (int j = last; j > right; --j)
        events.push_back({Action::Cell, j});
    for (int j = 4; j < left; ++j)
        events.push_back({Action::Cell, j});
    // Slot q stands right after the units digit. For a whole result q can be 10, as when 3500
    // becomes 3500000, and there is no slot 10; the clamp may pick any slot, because a
    // double-click in kinds 5 to 7 leaves no comma wherever it falls.
    events.push_back(decimals ? Event{Action::Slot, q} : Event{Action::DoubleClick, std::clamp(q, 1, 9)});
}

}  // namespace

std::vector<Event> RightAnswer(const Session &session)
{
    using namespace oracle;
    std::vector<Event> events;
    switch (board::Question.Kind) {
    case board::QuestionKind::None: break;
    case board::QuestionKind::Comma:
        // An offset is the comma's slot less the digit's cell. A digit in cell 4 that must be the
        // tens digit needs the comma in slot 5, an offset of 1. The two kinds below solve the same
        // relation for the place and for the cell.
        events.push_back({Action::Slot, CellShowing(PromptDigit()) + PlaceOffset(PromptPlace())});
        break;
    case board::QuestionKind::Name: {
        const std::string name = PlaceAt(CommaSlot() - CellShowing(PromptDigit()));
        const auto &items = board::Controls.RadioGroup1.Items;
        const auto at = std::find(items.begin(), items.end(), name);
        events.push_back({Action::Name, static_cast<int>(at - items.begin())});
        break;
    }
    case board::QuestionKind::Digit: events.push_back({Action::Cell, CommaSlot() - PlaceOffset(PromptPlace())}); break;
    case board::QuestionKind::Zeros: AnswerZeros(session.SetUp(), events); break;
    case board::QuestionKind::Multiply:
    case board::QuestionKind::MultiplyDecimal:
    case board::QuestionKind::Divide: AnswerOperation(session.SetUp(), events); break;
    }
    // The check must stay last: Spoil changes the steps before it, and Next reports a right answer
    // when the plan runs out on it.
    events.push_back({Action::Check});
    return events;
}

Pupil::Choice Pupil::Next(const Session &session)
{
    const Tally &tally = session.Counts();
    const board::QuestionKind kind = board::Question.Kind;
    const std::uint64_t chances = std::accumulate(tally.secondChance.begin(), tally.secondChance.end(), 0ull);
    // Either count moving means the pupil faces a fresh start, a new question or a second chance,
    // so the old plan no longer fits and the choice to answer is drawn again. With a patience of
    // 40 the wait is 0 to 20 events.
    if (tally.questions != questionsSeen || chances != chancesSeen) {
        questionsSeen = tally.questions;
        chancesSeen = chances;
        plan.clear();
        waiting = kind != board::QuestionKind::None && draws.Chance(1, 2) ? draws.Below(patience / 2 + 1) : -1;
    }
    if (kind == board::QuestionKind::None) {
        plan.clear();
        waiting = -1;
    }
    // The plan is made when the wait ends, from what the window shows at that moment.
    if (waiting == 0) {
        const std::vector<Event> answer = RightAnswer(session);
        plan.assign(answer.begin(), answer.end());
        exact = !draws.Chance(2, 5);
        if (!exact)
            Spoil();
        waiting = -1;
    }
    // A spoiled plan can hold a step the window no longer offers, such as a click on a hidden
    // cell; it is skipped and the next one is tried.
    while (!plan.empty()) {
        const Event event = plan.front();
        plan.pop_front();
        if (exact || Allowed(event))
            return {event, 0, exact && plan.empty()};
    }
    // Read before the countdown, so the last random event of the wait is also kept from being a
    // check, which could end the question before the planned answer.
    const bool planning = waiting > 0;
    if (planning)
        --waiting;
    return Anything(kind == board::QuestionKind::None, planning);
}

// Turns the right answer into a near miss: one step left out, or one more
// step taken, just before the check.
void Pupil::Spoil()
{
    // The final check is not counted. With Restore, two zeros, a slot and the check, steps is 4
    // and the step left out has index 1 to 3: Restore and the check stay. A plan of one step gets
    // an extra step instead.
    const int steps = static_cast<int>(plan.size()) - 1;
    if (steps > 1 && draws.Chance(1, 2)) {
        plan.erase(plan.begin() + 1 + draws.Below(steps - 1));
        return;
    }
    // The 0 indexes are filled in below. An extra step may leave the answer right, as a single
    // click on a slot does in kind 4; the session judges the board itself, so this does no harm.
    static const Event extras[] = {
        {Action::ZeroLeft}, {Action::ZeroRight}, {Action::Cell, 0}, {Action::Slot, 0}, {Action::DoubleClick, 0}};
    Event extra = extras[draws.Below(5)];
    if (extra.action == Action::Cell)
        extra.index = 1 + draws.Below(10);
    else if (extra.action != Action::ZeroLeft && extra.action != Action::ZeroRight)
        extra.index = 1 + draws.Below(9);
    plan.insert(plan.end() - 1, extra);
}

Pupil::Choice Pupil::Anything(bool between, bool planning)
{
    if (draws.Chance(1, 100))
        return {{draws.Chance(3, 4) ? Action::ModeAll : Action::ModeDigits}};
    if (between && draws.Chance(4, 5))
        return {{Action::NewQuestion}, static_cast<std::uint8_t>(draws.Below(256))};
    if (!between && !planning && draws.Chance(1, patience))
        return {{Action::Check}};
    // Modes, new questions and checks are taken out because the draws above set how often they
    // come. The list cannot end up empty: the help and the slots are offered at all times.
    std::vector<Event> events = AllowedEvents();
    std::erase_if(events, [](Event e) {
        return e.action == Action::ModeDigits || e.action == Action::ModeAll || e.action == Action::NewQuestion ||
               e.action == Action::Check;
    });
    return {events[static_cast<std::size_t>(draws.Below(static_cast<int>(events.size())))]};
}

}  // namespace storm
