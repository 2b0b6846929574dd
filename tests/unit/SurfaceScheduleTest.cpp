// The view's surface schedule on a clock of the test's own: each row is a
// sequence of events with the answer each must get, and of moments at which
// the view may or may not paint, with the reason the rule exists.
#include "platform/windowing/windows/SurfaceSchedule.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

namespace {

using Display = SurfaceSchedule::Display;
using Event = SurfaceSchedule::Event;
using Facts = SurfaceSchedule::Facts;
using S = SurfaceSchedule::Step;

// In the X11 rows a mapped frame starts a wait for the view's own expose, and so does a modal
// window closing over the view unless a compositing manager runs.
constexpr Display X11 = Display::X11;
// The Wayland rows never expect a hold. What they have instead is a surface shown again under its
// mapped frame, a bind after a new size even when a present came in between, and a nudge of the
// frame after the first present of a new picture.
constexpr Display Wayland = Display::Wayland;
// Read from the class, so the rows follow if the wait is changed. The end itself no longer belongs
// to the wait: for one begun at 0, painting is refused at kWait - 1 and allowed at kWait.
constexpr SurfaceSchedule::Millis kWait = SurfaceSchedule::kExposeWait;

// What Qt says: on screen with its frame, not yet, or hidden.
constexpr Facts kShown{true, true, true, true};
// Only the fourth fact differs from kShown: nothing in the view needs painting. A frame mapped on
// X11 then still makes the view wait, but does not hold its own paint.
constexpr Facts kShownIdle{true, true, true, false};
constexpr Facts kUnderMappedFrame{true, false, true, true};  // the surface never heard it is visible
// The third fact is false: the surface counts as exposed, yet its frame is not on screen, which
// alone is enough to refuse a paint.
constexpr Facts kFrameNotYet{true, true, false, true};
// The first fact is false while the second still says exposed, so a schedule that trusted the
// expose alone would draw and present on a hidden surface.
constexpr Facts kHiddenLateExpose{false, true, true, true};
// The other constants leave the fifth fact out. With it set, a modal window closing on X11 starts
// no wait, as no expose would come to end one.
constexpr Facts kShownComposited{true, true, true, true, true};  // a compositing manager keeps the picture

// One event given to the schedule, with the time and the facts that hold at that moment.
struct Feed {
    Event event;
    SurfaceSchedule::Millis at;
    Facts facts;
    // The exact set of steps, not a minimum: a step too many fails the row just as a missing one
    // does.
    SurfaceSchedule::Steps answer;
};
// A question put to the schedule between events, checking what the events before it have left in
// force.
struct MayPaint {
    SurfaceSchedule::Millis at;
    Facts facts;
    bool answer;
};
using Entry = std::variant<Feed, MayPaint>;

// One rule and the sequence that shows it. The entries share one schedule, so their order counts:
// after a new size on X11, the first DrawDue answers Rebind and the next one, with the same facts,
// Nothing.
struct Row {
    const char* reason;
    Display display;
    std::vector<Entry> entries;
};

// Reasons double as the trace text of a failure, so each should say which rule broke. A rule that
// differs between the platforms has a row for each of them.
const std::vector<Row>& Rows() {
    // Whether an expose answers Invalidate or PaintPending depends on whether the picture was
    // kept. On Wayland, a present at 1, an Unexposed at 101 and an expose at 400 give
    // PaintPending, as the picture survived. With Hidden at 4 in place of Unexposed, the expose at
    // 5 gives Invalidate. On X11 an expose gives Invalidate even straight after a present.
    static const std::vector<Row> rows = {
        {"X11: just mapped, the view waits for its own expose, which follows its frame's; the frame "
         "holds its paint until the view has painted",
         X11,
         {Feed{Event::FrameMapped, 0, kShown, S::PaintPending | S::Hold | S::HoldFrame}, MayPaint{10, kShown, false},
          Feed{Event::FrameExposed, 12, kShown, S::PaintPending | S::HoldFrame},
          Feed{Event::Exposed, 20, kShown, S::Invalidate}, MayPaint{20, kShown, true},
          Feed{Event::DrawDue, 20, kShown, S::Nothing}, Feed{Event::Painted, 21, kShown, S::ReleaseFrame},
          Feed{Event::WaitOver, kWait, kShownIdle, S::Nothing}}},
        {"X11: an expose that never comes holds the paint for the wait only; then the view paints "
         "and the frame with it",
         X11,
         {Feed{Event::FrameMapped, 0, kShown, S::PaintPending | S::Hold | S::HoldFrame},
          MayPaint{kWait - 1, kShown, false}, Feed{Event::WaitOver, kWait - 1, kShown, S::Nothing},
          Feed{Event::WaitOver, kWait, kShown, S::PaintPending | S::ReleaseFrame}, MayPaint{kWait, kShown, true}}},
        {"X11: a view that goes while its frame holds its paint lets the frame paint, and the "
         "frame's exposes are its own again",
         X11,
         {Feed{Event::FrameMapped, 0, kShown, S::PaintPending | S::Hold | S::HoldFrame},
          Feed{Event::FrameExposed, 5, kShown, S::PaintPending | S::HoldFrame},
          Feed{Event::Going, 10, kShown, S::ReleaseFrame}, Feed{Event::Going, 11, kShown, S::Nothing},
          Feed{Event::FrameExposed, 12, kShown, S::PaintPending}}},
        {"X11: a frame mapped with nothing to paint in its view does not hold its own paint",
         X11,
         {Feed{Event::FrameMapped, 0, kShownIdle, S::PaintPending | S::Hold}}},
        {"nothing is drawn before the frame is on screen, or while the surface is not exposed",
         X11,
         {MayPaint{0, kFrameNotYet, false}, MayPaint{0, kUnderMappedFrame, false}, MayPaint{0, kShown, true}}},
        {"a hidden surface draws nothing, even where an expose sent before the hide came after it",
         X11,
         {MayPaint{0, kHiddenLateExpose, false}}},
        {"a frame drawn is presented only on a surface shown and exposed: not on a hidden one that a "
         "late expose left taken for exposed, nor on one not exposed yet",
         X11,
         {Feed{Event::PresentDue, 0, kShown, S::Present}, Feed{Event::PresentDue, 0, kHiddenLateExpose, S::Nothing},
          Feed{Event::PresentDue, 0, kUnderMappedFrame, S::Nothing}}},
        {"Wayland: the frame's map is no reason to wait, the compositor sends the view no expose for it",
         Wayland,
         {Feed{Event::FrameMapped, 0, kShown, S::PaintPending}, MayPaint{0, kShown, true}}},
        {"Wayland: a surface shown before its frame was mapped is shown again once the frame is "
         "exposed, a new native surface that takes its size anew",
         Wayland,
         {Feed{Event::FrameMapped, 0, kUnderMappedFrame, S::PaintPending | S::Reveal},
          Feed{Event::FrameExposed, 1, kUnderMappedFrame, S::PaintPending},
          Feed{Event::RevealDue, 2, kUnderMappedFrame, S::ShowAgain}, Feed{Event::Hidden, 2, kUnderMappedFrame, 0},
          Feed{Event::Exposed, 5, kShown, S::Invalidate}, Feed{Event::DrawDue, 5, kShown, S::Rebind},
          Feed{Event::Presented, 6, kShown, S::NudgeFrame}}},
        {"Wayland: a reveal whose turn comes after the surface was exposed is dropped",
         Wayland,
         {Feed{Event::FrameMapped, 0, kUnderMappedFrame, S::PaintPending | S::Reveal},
          Feed{Event::RevealDue, 1, kShown, S::Nothing}}},
        {"Wayland: a surface Qt took for hidden after a late frame callback presents nothing until it "
         "is exposed again, and then, its picture kept, paints only what was already invalid",
         Wayland,
         {Feed{Event::Exposed, 0, kShown, S::Invalidate}, Feed{Event::PresentDue, 1, kShown, S::Present},
          Feed{Event::Presented, 1, kShown, S::NudgeFrame}, Feed{Event::Unexposed, 101, kUnderMappedFrame, S::Nothing},
          Feed{Event::PresentDue, 115, kUnderMappedFrame, S::Nothing},
          Feed{Event::Exposed, 400, kShownIdle, S::PaintPending}, Feed{Event::PresentDue, 415, kShown, S::Present},
          Feed{Event::Presented, 415, kShown, S::Nothing}}},
        {"Wayland: a new size, a hidden surface or a hidden frame lose the picture: the next expose "
         "paints the whole view",
         Wayland,
         {Feed{Event::Presented, 0, kShown, S::NudgeFrame}, Feed{Event::Resized, 1, kShown, S::Invalidate},
          Feed{Event::Exposed, 2, kShown, S::Invalidate}, Feed{Event::Presented, 3, kShown, S::NudgeFrame},
          Feed{Event::Hidden, 4, kShown, S::Nothing}, Feed{Event::Exposed, 5, kShown, S::Invalidate},
          Feed{Event::Presented, 6, kShown, S::NudgeFrame}, Feed{Event::FrameHidden, 7, kShown, S::Nothing},
          Feed{Event::Exposed, 8, kShown, S::Invalidate}}},
        {"X11: an expose after a present still paints the whole view: no server here keeps what a "
         "window covered",
         X11,
         {Feed{Event::Presented, 0, kShown, S::Nothing}, Feed{Event::Exposed, 1, kShown, S::Invalidate}}},
        // A modal window closing over the view, on each platform: the view
        // waits only for an expose the display server sends.
        {"X11: a modal window closing over the view holds its paint for the expose of what it uncovers",
         X11,
         {Feed{Event::ModalClosedOver, 0, kShown, S::Hold}, Feed{Event::PaintAsked, 10, kShown, S::Hold},
          MayPaint{30, kShown, false}, Feed{Event::Exposed, 40, kShown, S::Invalidate},
          Feed{Event::PaintAsked, 40, kShown, S::PaintPending}, MayPaint{40, kShown, true}}},
        {"X11: a modal window's uncover whose expose never comes: the paint goes once the wait is over",
         X11,
         {Feed{Event::ModalClosedOver, 0, kShown, S::Hold}, Feed{Event::PaintAsked, 10, kShown, S::Hold},
          MayPaint{kWait - 1, kShown, false}, Feed{Event::WaitOver, kWait, kShown, S::PaintPending},
          MayPaint{kWait, kShown, true}}},
        {"X11 under a compositing manager: no expose comes for an uncover, and the paint goes at once",
         X11,
         {Feed{Event::ModalClosedOver, 0, kShownComposited, S::Nothing},
          Feed{Event::PaintAsked, 1, kShownComposited, S::PaintPending}, MayPaint{1, kShownComposited, true}}},
        {"Wayland: the compositor keeps the picture and sends no expose for an uncover: a paint asked "
         "for as the modal window closes goes at once",
         Wayland,
         {Feed{Event::Presented, 0, kShown, S::NudgeFrame}, Feed{Event::ModalClosedOver, 10, kShown, S::Nothing},
          Feed{Event::PaintAsked, 11, kShown, S::PaintPending}, MayPaint{11, kShown, true}}},
        {"Wayland: a modal window that closes with nothing changed leaves the kept picture as it is",
         Wayland,
         {Feed{Event::Presented, 0, kShown, S::NudgeFrame}, Feed{Event::ModalClosedOver, 10, kShownIdle, S::Nothing},
          MayPaint{11, kShownIdle, true}, Feed{Event::WaitOver, 10 + kWait, kShownIdle, S::Nothing}}},
        {"a paint asked for with nothing to wait for may go now",
         X11,
         {Feed{Event::PaintAsked, 0, kShown, S::PaintPending}}},
        {"X11: after a new size the context is bound again before the next frame, once",
         X11,
         {Feed{Event::Presented, 0, kShown, S::Nothing}, Feed{Event::SizeGiven, 1, kShown, S::Nothing},
          Feed{Event::Resized, 2, kShown, S::Invalidate}, Feed{Event::DrawDue, 3, kShown, S::Rebind},
          Feed{Event::DrawDue, 4, kShown, S::Nothing}}},
        {"X11: a frame presented after the new size was given took it already (GLX takes the size "
         "anew after each present); binding again would allocate the buffers twice",
         X11,
         {Feed{Event::SizeGiven, 0, kShown, S::Nothing}, Feed{Event::Presented, 1, kShown, S::Nothing},
          Feed{Event::Resized, 2, kShown, S::Invalidate}, Feed{Event::DrawDue, 3, kShown, S::Nothing}}},
        {"Wayland: after a new size the context is always bound again (EGL takes the size at the bind)",
         Wayland,
         {Feed{Event::SizeGiven, 0, kShown, S::Nothing}, Feed{Event::Presented, 1, kShown, S::NudgeFrame},
          Feed{Event::Resized, 2, kShown, S::Invalidate}, Feed{Event::DrawDue, 3, kShown, S::Rebind}}},
        {"Wayland: the first present on a surface has the frame paint a pixel, so that the compositor "
         "repaints and shows it; later ones do not",
         Wayland,
         {Feed{Event::Presented, 0, kShown, S::NudgeFrame}, Feed{Event::Presented, 15, kShown, S::Nothing}}},
    };
    // The table is static, so the reference stays valid for the caller and the rows are built only
    // once.
    return rows;
}

// Spells a set of steps out by name, so that a failure shows "PaintPending|Hold" rather than a
// number. The rows are compared through this text, so a step must be listed in names for a
// difference in it to be seen.
std::string Describe(SurfaceSchedule::Steps steps) {
    static const std::pair<S, const char*> names[] = {
        {S::Invalidate, "Invalidate"}, {S::PaintPending, "PaintPending"}, {S::Hold, "Hold"},
        {S::HoldFrame, "HoldFrame"},   {S::ReleaseFrame, "ReleaseFrame"}, {S::Rebind, "Rebind"},
        {S::Reveal, "Reveal"},         {S::ShowAgain, "ShowAgain"},       {S::NudgeFrame, "NudgeFrame"},
        {S::Present, "Present"},
    };
    std::string text;
    // Names come out in the order of the table, not in the order a row writes them, so equal sets
    // give equal text.
    for (const auto& [step, name] : names)
        if (steps & step)
            text += (text.empty() ? "" : "|") + std::string(name);
    // An empty set reads as Nothing, whether the row wrote S::Nothing or 0.
    return text.empty() ? "Nothing" : text;
}

TEST(SurfaceSchedule, EachRowGetsItsAnswers) {
    for (const Row& row : Rows()) {
        SCOPED_TRACE(row.reason);
        // A fresh schedule for each row, so that no wait, kept picture or pending bind carries
        // over from the row before.
        SurfaceSchedule schedule(row.display);
        int index = 0;
        for (const Entry& entry : row.entries) {
            // Entries are counted from 0; together with the row's reason this points to the one
            // that failed.
            SCOPED_TRACE("entry " + std::to_string(index++));
            // On changes the schedule's state, so it must run once per entry and in order;
            // EXPECT_EQ evaluates its arguments once. The entry is fed even after an earlier
            // mismatch, so one wrong answer can be followed by others in the same row.
            if (const auto* feed = std::get_if<Feed>(&entry))
                EXPECT_EQ(Describe(schedule.On(feed->event, feed->at, feed->facts)), Describe(feed->answer));
            else {
                // Entry has just two alternatives, so what is not a Feed is a MayPaint and this
                // get cannot throw.
                const auto& ask = std::get<MayPaint>(entry);
                EXPECT_EQ(schedule.MayPaint(ask.at, ask.facts), ask.answer) << "may paint at " << ask.at;
            }
        }
    }
}

// WaitEnd tells when the current wait runs out, and converts to false while there is none, as in a
// new schedule.
TEST(SurfaceSchedule, AWaitEndsWhereItSaysAndANewWaitMovesTheEnd) {
    SurfaceSchedule schedule(X11);
    EXPECT_FALSE(schedule.WaitEnd());
    schedule.On(Event::ModalClosedOver, 100, kShown);
    EXPECT_EQ(schedule.WaitEnd(), 100 + kWait);
    // A second modal window closing during the wait starts it anew from 200, which moves the end
    // 100 later instead of keeping the first one.
    schedule.On(Event::ModalClosedOver, 200, kShown);
    EXPECT_EQ(schedule.WaitEnd(), 200 + kWait);
    // A WaitOver set for the first wait arrives 100 before the new end. It must release nothing,
    // or the view would paint before the expose it is now waiting for.
    EXPECT_EQ(schedule.On(Event::WaitOver, 100 + kWait, kShown), S::Nothing) << "an older wait's end is not this one's";
    // The view's own expose is what the wait was for, so it ends the wait early and leaves no end
    // to report.
    schedule.On(Event::Exposed, 210, kShown);
    EXPECT_FALSE(schedule.WaitEnd()) << "the expose ends it";
}

}  // namespace
