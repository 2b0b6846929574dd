#pragma once
// When a view paints and presents, by a clock the caller reads: the one
// place that decides. The view's adapters feed it what Qt and the
// display server say (the frame mapped, an expose, a new size, a modal window
// closed over the view, a frame presented, a wait's end) and do what it
// answers. Plain data, so that every rule can be driven by a clock of a
// test's own.
//
// The rules:
// - A view draws only while its surface is shown and both it and its frame
//   are exposed: what is drawn before the frame is on screen is lost, and an
//   expose the display server sent before the surface was hidden can come
//   after the hide.
// - A view that expects an expose holds its paint until the expose comes, or
//   kExposeWait should none come, so that one paint serves both: on X11 the
//   view's own expose follows its frame's map, at times in a later read; a
//   modal window closing over the view uncovers part of it, and where no
//   compositor keeps its contents the expose of that part follows. Where a
//   compositor keeps every window's picture (always on Wayland, on X11 under
//   a compositing manager) no expose comes for an uncover: there a modal
//   window's close holds nothing.
// - Just mapped on X11, the frame holds its own paint back while the view
//   waits for that expose, and paints once the view has painted (or the wait
//   is over, or the view goes): the scene is what the user waits for, the
//   bars follow at once. The frame's exposes meanwhile are held with it.
// - A frame is presented only on a surface that is shown and exposed:
//   presenting elsewhere shows nothing, and on a hidden surface that a late
//   expose left taken for exposed it would bind the context again before
//   the frame's first paint.
// - An expose asks for the whole view, except on Wayland for a surface whose
//   last frame is still attached at its size: the compositor kept the
//   picture (Qt takes a late frame callback for a hidden window and
//   exposes it again when the callback comes), and only what was already
//   invalid is painted.
// - After a new size the context is bound to the surface again before the
//   next frame is drawn, so that it is drawn at the new size. GLX takes the
//   size anew in the first frame after each present: a window presented
//   since it was given its size is not bound again (binding again would make
//   the driver allocate its buffers once more, two sets for a moment).
// - On Wayland a subsurface shown before its frame was on screen never hears
//   that it is visible; once the frame is exposed it is shown again (a new
//   native surface, which takes its size anew). And a compositor may show a
//   subsurface's first buffer only at its next repaint of the output, which
//   the subsurface's commit does not ask for and the frame's does: after the
//   first present on a surface the frame paints one pixel again.
#include <cstdint>
#include <optional>

class SurfaceSchedule {
public:
    using Millis = std::int64_t;
    // Long enough for a loaded server or window manager to send an expose it
    // is about to send, short enough not to be seen where none comes.
    static constexpr Millis kExposeWait = 250;

    enum class Display { X11, Wayland };

    // What Qt says when an event comes.
    struct Facts {
        bool surfaceVisible = true;
        bool surfaceExposed = false;
        bool frameExposed = false;
        bool updatePending = false;  // the view has an invalid region
        // A compositor keeps what windows show (asked as a modal window
        // closes; Wayland's always does).
        bool picturesKept = false;
    };

    enum class Event {
        FrameMapped,      // the frame's window was exposed, not having been
        FrameExposed,     // the frame's window was exposed again
        FrameHidden,      // the frame was hidden: its surfaces' contents went with it
        Exposed,          // the view's surface was exposed
        Unexposed,        // Qt took the view's surface for hidden
        Hidden,           // the view's surface was hidden: its native surface went
        SizeGiven,        // the view's container gave the native surface a new size
        Resized,          // the view's client size changed; WM_SIZE follows
        ModalClosedOver,  // a modal window that covered the view closed
        PaintAsked,       // the view was invalidated
        DrawDue,          // a paint or a timer tick is about to draw
        Painted,          // the view's WM_PAINT was handled
        PresentDue,       // a frame drawn is about to be presented
        Presented,        // the view presented a frame
        Going,            // the view's window goes
        RevealDue,        // the reveal asked for earlier has its turn
        WaitOver,         // the time a wait was given has passed
    };

    // What to do, several at once.
    enum Step : unsigned {
        Nothing = 0,
        Invalidate = 1u << 0,    // the whole view needs painting
        PaintPending = 1u << 1,  // a paint already asked for may go now
        Hold = 1u << 2,          // the view's paint waits for an expose or WaitEnd()
        HoldFrame = 1u << 3,     // the frame holds its own paint back
        ReleaseFrame = 1u << 4,  // the frame paints what it held back
        Rebind = 1u << 5,        // bind the context to the surface again before drawing
        Reveal = 1u << 6,        // at the event loop's next turn, RevealDue
        ShowAgain = 1u << 7,     // hide the surface and show it again
        NudgeFrame = 1u << 8,    // the frame paints one pixel again
        Present = 1u << 9,       // present the frame drawn
    };
    using Steps = unsigned;

    explicit SurfaceSchedule(Display display) : display_(display) {}

    Steps On(Event event, Millis now, const Facts& facts);
    // Whether the view may paint now; a wait that has run out ends here.
    bool MayPaint(Millis now, const Facts& facts);
    // When the wait running now ends, if one runs.
    std::optional<Millis> WaitEnd() const { return waitEnd_; }
    bool FrameHeld() const { return frameHeld_; }
    // The view presented on its current surface at its current size.
    bool PictureKept() const { return pictureKept_; }

private:
    Steps Wait(Millis now);
    Steps CheckReveal(const Facts& facts);

    Display display_;
    std::optional<Millis> waitEnd_;
    bool frameHeld_ = false;
    bool resized_ = false;
    bool pictureKept_ = false;
    bool revealPending_ = false;
    // Sizes the container gave the native surface, and that count when the
    // view last presented.
    std::uint64_t sizesGiven_ = 0;
    std::optional<std::uint64_t> sizesAtPresent_;
};
