/*
 * Decides when a surface and its frame may paint, present or be held back, as a state machine that
 * does no drawing itself. On takes an event, the time and the current facts, updates the state and
 * returns the steps to take as combined flags. A wait deadline delays painting until the surface
 * is exposed or time runs out, while separate flags track a held frame, a kept picture and a
 * pending resize.
 */
#include "platform/windowing/windows/SurfaceSchedule.h"

// A second wait replaces the first, so the deadline moves later.
SurfaceSchedule::Steps SurfaceSchedule::Wait(Millis now) {
    waitEnd_ = now + kExposeWait;
    return Hold;
}

SurfaceSchedule::Steps SurfaceSchedule::CheckReveal(const Facts& facts) {
    if (display_ != Display::Wayland || !facts.frameExposed || !facts.surfaceVisible || facts.surfaceExposed ||
        pictureKept_ || revealPending_)
        return Nothing;
    // Once the frame's own expose has run its course.
    revealPending_ = true;
    return Reveal;
}

SurfaceSchedule::Steps SurfaceSchedule::On(Event event, Millis now, const Facts& facts) {
    switch (event) {
    case Event::FrameMapped: {
        Steps steps = CheckReveal(facts) | PaintPending;
        if (display_ == Display::X11) {
            steps |= Wait(now);
            // Only a mapping with an update pending starts a hold; later exposes prolong it until
            // a paint, the surface's going or the wait's end.
            if (facts.updatePending)
                frameHeld_ = true;
        }
        return steps | (frameHeld_ ? HoldFrame : Nothing);
    }
    case Event::FrameExposed: return CheckReveal(facts) | PaintPending | (frameHeld_ ? HoldFrame : Nothing);
    case Event::FrameHidden:
    case Event::Hidden: pictureKept_ = false; return Nothing;
    case Event::Unexposed: return Nothing;  // what the surface showed stays where it can be kept
    case Event::Exposed:
        waitEnd_.reset();
        if (display_ == Display::Wayland && pictureKept_)
            return PaintPending;
        return Invalidate;
    case Event::SizeGiven: ++sizesGiven_; return Nothing;
    case Event::Resized:
        resized_ = true;
        pictureKept_ = false;
        return Invalidate;
    case Event::ModalClosedOver: return display_ == Display::Wayland || facts.picturesKept ? Nothing : Wait(now);
    // MayPaint must run first, since it clears an expired wait that the second test then reads.
    case Event::PaintAsked: return MayPaint(now, facts) || !waitEnd_ ? PaintPending : Hold;
    case Event::DrawDue: {
        if (!resized_)
            return Nothing;
        resized_ = false;
        // With 3 sizes given and the last present made at 2, the picture is out of date and a
        // rebind follows.
        const bool presentedAtSize = sizesAtPresent_ == sizesGiven_;
        return display_ == Display::Wayland || !presentedAtSize ? Rebind : Nothing;
    }
    case Event::Painted:
    case Event::Going:
        if (!frameHeld_)
            return Nothing;
        frameHeld_ = false;
        return ReleaseFrame;
    case Event::PresentDue: return facts.surfaceVisible && facts.surfaceExposed ? Present : Nothing;
    case Event::Presented: {
        sizesAtPresent_ = sizesGiven_;
        // Read before the flag is set, or no present would count as the first.
        const bool first = !pictureKept_;
        pictureKept_ = true;
        return first && display_ == Display::Wayland ? NudgeFrame : Nothing;
    }
    case Event::RevealDue:
        revealPending_ = false;
        // The facts may have changed since the reveal was asked for, so they are tested again.
        if (!facts.surfaceVisible || facts.surfaceExposed || pictureKept_)
            return Nothing;
        // Makes the next DrawDue rebind.
        resized_ = true;
        return ShowAgain;
    case Event::WaitOver: {
        Steps steps = Nothing;
        if (waitEnd_ && now >= *waitEnd_) {
            waitEnd_.reset();
            steps |= PaintPending;
        }
        // Tested after the expiry above, so one call can both end the wait and release the frame.
        if (frameHeld_ && !waitEnd_) {
            frameHeld_ = false;
            steps |= ReleaseFrame;
        }
        return steps;
    }
    }
    return Nothing;
}

bool SurfaceSchedule::MayPaint(Millis now, const Facts& facts) {
    if (waitEnd_ && now >= *waitEnd_)
        waitEnd_.reset();
    return facts.surfaceVisible && facts.surfaceExposed && facts.frameExposed && !waitEnd_;
}
