/*
 * Turns a frame's placement into the text values of one profile section and back. Reading goes
 * through Reader, which parses key by key and remembers the first damage; any damage rejects the
 * whole section, so the caller gets a complete placement or none. Writing collects the entries
 * first and hands them over in one call, asking a Reader for the old corner where the new
 * placement has none. One table of dock names serves both directions.
 */
#include "platform/framework/FramePlacement.h"

#include "platform/windowing/Catalogue.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <utility>

namespace {

// X11 keeps window coordinates and sizes in 16 bits; nothing outside them is
// a place a window was left at.
constexpr int kLeast = -32768, kMost = 32767;

struct Dock {
    std::string_view name;
    DWORD edge;
};
// Edge 0 is floating, a dock state of its own and not "none"; absence is told by an empty
// optional. Reading ignores the case of these names, writing uses the spelling here.
constexpr std::array<Dock, 5> kDocks{{{"Top", CBRS_ALIGN_TOP},
                                      {"Bottom", CBRS_ALIGN_BOTTOM},
                                      {"Left", CBRS_ALIGN_LEFT},
                                      {"Right", CBRS_ALIGN_RIGHT},
                                      {"Floating", 0}}};

// Folds only A to Z, whatever the locale: "left" matches "Left", while bytes outside ASCII must be
// equal.
bool SameAscii(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

std::string Number(int value) {
    char buffer[16];
    // to_chars writes no terminating zero, so the string is cut at the end it returns.
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    (void)ec;  // an int always fits
    return std::string(buffer, end);
}

// Reads the section's values, noting the first damage it meets.
class Reader {
public:
    explicit Reader(const ProfileFile& profile) : profile_(profile) {}

    // The whole value as a decimal number in [least, most]; none when the
    // key is absent or its value is damaged.
    std::optional<int> Int(std::string_view key, int least, int most) {
        const std::optional<std::string> text = profile_.GetString(kFramePlacementSection, key);
        if (!text)
            return std::nullopt;
        int value = 0;
        const char* end = text->data() + text->size();
        const auto [stop, ec] = std::from_chars(text->data(), end, value);
        // from_chars skips no spaces and takes no plus sign, and the number must reach the end of
        // the text: "600" gives 600, "600px" stops at the p, " 600" fails at once. Both bounds are
        // themselves allowed.
        if (ec != std::errc() || stop != end || text->empty() || value < least || value > most) {
            // TRANSLATORS: %1 is a key of the profile, %2 the value it has.
            Damage(FillIn(Tr("%1 is \"%2\""), {key, *text}));
            return std::nullopt;
        }
        return value;
    }

    // A corner: both coordinates or neither.
    std::optional<POINT> Corner(std::string_view x, std::string_view y) {
        const std::optional<int> left = Int(x, kLeast, kMost), top = Int(y, kLeast, kMost);
        // A coordinate with a damaged value has noted that already; this message is for an absent
        // key. With X alone it says "X without Y".
        if (left.has_value() != top.has_value() && damage_.empty())
            // TRANSLATORS: %1 and %2 are keys of the profile, as X and Y.
            Damage(FillIn(Tr("%1 without %2"), {left ? x : y, left ? y : x}));
        return left && top ? std::optional<POINT>(POINT{*left, *top}) : std::nullopt;
    }

    std::optional<DWORD> Edge(std::string_view key) {
        const std::optional<std::string> text = profile_.GetString(kFramePlacementSection, key);
        if (!text)
            return std::nullopt;
        for (const Dock& dock : kDocks)
            if (SameAscii(*text, dock.name))
                return dock.edge;
        Damage(FillIn(Tr("%1 is \"%2\""), {key, *text}));
        return std::nullopt;
    }

    // Later damage is dropped, so the message names the first bad key in the order they are asked
    // for.
    void Damage(std::string what) {
        if (damage_.empty())
            damage_ = std::move(what);
    }
    const std::string& damage() const { return damage_; }

private:
    // Held by reference: the profile must outlive the reader.
    const ProfileFile& profile_;
    std::string damage_;
};

// A section with none of these keys counts as missing: the caller then gets no placement and an
// empty damage text.
bool HasSection(const ProfileFile& profile) {
    // Any entry at all: GetString finds none in an empty section.
    for (std::string_view key : {"X", "Y", "Width", "Height", "Maximized", "ToolBarDock", "ToolBarX", "ToolBarY"})
        if (profile.GetString(kFramePlacementSection, key))
            return true;
    return false;
}

}  // namespace

std::optional<FramePlacement> ReadFramePlacement(const ProfileFile& profile, std::string& damage) {
    damage.clear();
    if (!HasSection(profile))
        return std::nullopt;
    Reader read(profile);
    const std::optional<POINT> corner = read.Corner("X", "Y");
    const std::optional<int> width = read.Int("Width", 1, kMost), height = read.Int("Height", 1, kMost);
    const std::optional<int> maximized = read.Int("Maximized", 0, 1);
    const std::optional<DWORD> edge = read.Edge("ToolBarDock");
    const std::optional<POINT> barCorner = read.Corner("ToolBarX", "ToolBarY");
    // The sizes are required, unlike the corner, the state and the tool bar. With both missing,
    // Width is the one named.
    if ((!width || !height) && read.damage().empty())
        // TRANSLATORS: %1 is a key of the profile, as Width.
        read.Damage(FillIn(Tr("%1 is missing"), {width ? "Height" : "Width"}));
    if (!read.damage().empty()) {
        damage = read.damage();
        return std::nullopt;
    }
    FramePlacement placement;
    const POINT at = corner.value_or(POINT{0, 0});
    placement.window.flags = corner ? 0 : WPF_NOPOSITION;
    placement.window.showCmd = maximized.value_or(0) ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
    // No damage means both sizes are present, so they can be dereferenced. X=200, Y=120,
    // Width=600, Height=400 give {200, 120, 800, 520}.
    placement.window.rcNormalPosition = RECT{at.x, at.y, at.x + *width, at.y + *height};
    // Tests that the key was there, not its value: a floating bar has edge 0 and must get in here.
    if (edge) {
        ToolBarDockState bar;
        bar.edge = *edge;
        // A corner stored beside a docked edge is parsed, and can be damaged, but is not used.
        bar.hasPosition = *edge == 0 && barCorner.has_value();
        bar.position = bar.hasPosition ? *barCorner : POINT{0, 0};
        placement.toolBar = bar;
    }
    return placement;
}

bool WriteFramePlacement(ProfileFile& profile, const FramePlacement& placement) {
    const WINDOWPLACEMENT& window = placement.window;
    const RECT& rect = window.rcNormalPosition;
    ProfileFile::Entries entries;
    Reader kept(profile);
    // The old corner has to be read before ReplaceSection below changes the section. Damage in it
    // raises no message here; it counts as no corner.
    const std::optional<POINT> corner =
        window.flags & WPF_NOPOSITION ? kept.Corner("X", "Y") : POINT{rect.left, rect.top};
    if (corner) {
        entries.emplace_back("X", Number(corner->x));
        entries.emplace_back("Y", Number(corner->y));
    }
    entries.emplace_back("Width", Number(rect.right - rect.left));
    entries.emplace_back("Height", Number(rect.bottom - rect.top));
    entries.emplace_back("Maximized", window.showCmd == SW_SHOWMAXIMIZED ? "1" : "0");
    if (const std::optional<ToolBarDockState>& bar = placement.toolBar) {
        for (const Dock& dock : kDocks)
            if (dock.edge == bar->edge)
                entries.emplace_back("ToolBarDock", std::string(dock.name));
        // A docked bar writes no corner; a floating one writes its own, or else the one the
        // section had.
        const std::optional<POINT> barCorner = bar->edge != 0     ? std::nullopt
                                               : bar->hasPosition ? bar->position
                                                                  : kept.Corner("ToolBarX", "ToolBarY");
        if (barCorner) {
            entries.emplace_back("ToolBarX", Number(barCorner->x));
            entries.emplace_back("ToolBarY", Number(barCorner->y));
        }
    }
    return profile.ReplaceSection(kFramePlacementSection, entries);
}
