#include "shown_page_check.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <unordered_map>
#include <utility>

namespace fw {
namespace {

// sRGB channel values (0-255) as linear light.
const std::array<double, 256>& linearSrgbChannel()
{
    static const std::array<double, 256> table = [] {
        std::array<double, 256> values{};
        for (int i = 0; i < 256; ++i) {
            const double c = i / 255.0;
            values[i] = c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        }
        return values;
    }();
    return table;
}

// Relative luminance of an opaque 0xRRGGBB colour.
double relativeLuminance(std::uint32_t rgb)
{
    const auto& linear = linearSrgbChannel();
    return 0.2126 * linear[(rgb >> 16) & 0xff] + 0.7152 * linear[(rgb >> 8) & 0xff] + 0.0722 * linear[rgb & 0xff];
}

double contrastRatio(double a, double b)
{
    return a > b ? (a + 0.05) / (b + 0.05) : (b + 0.05) / (a + 0.05);
}

// One pixel as the student sees it: WebKit's premultiplied colour laid
// over the view's white where it is not opaque.
std::uint32_t pixelAsShown(std::uint32_t argb)
{
    const std::uint32_t uncovered = 255 - (argb >> 24);
    if (uncovered == 0)
        return argb & 0xffffff;
    const auto channel = [&](int shift) { return std::min<std::uint32_t>(255, ((argb >> shift) & 0xff) + uncovered); };
    return channel(16) << 16 | channel(8) << 8 | channel(0);
}

} // namespace

bool pictureShowsSomething(const ViewPicture& picture)
{
    if (picture.pixels.empty())
        return false;
    // Rows of one colour are the rule on a page: counted by runs.
    std::unordered_map<std::uint32_t, std::size_t> counts;
    std::uint32_t run = pixelAsShown(picture.pixels.front());
    std::size_t length = 0;
    for (const std::uint32_t pixel : picture.pixels) {
        const std::uint32_t colour = pixelAsShown(pixel);
        if (colour != run) {
            counts[run] += length;
            run = colour;
            length = 0;
        }
        ++length;
    }
    counts[run] += length;

    std::pair<std::uint32_t, std::size_t> background{0, 0};
    for (const auto& entry : counts) {
        if (entry.second > background.second)
            background = entry;
    }
    const double backgroundLuminance = relativeLuminance(background.first);
    std::size_t seen = 0;
    for (const auto& [colour, count] : counts) {
        if (contrastRatio(relativeLuminance(colour), backgroundLuminance) >= kSeenContrast)
            seen += count;
    }
    return seen >= static_cast<std::size_t>(kSeenPixels);
}

void checkShownPage(WebView& view, Clock& clock, std::function<void(bool shown)> answer)
{
    if (!view.showsPage()) {
        answer(false);
        return;
    }
    // The picture or the time-out answers, whichever comes first; the
    // other finds the answer spent. The time-out is the pending answer's
    // own, so a picture call that ends and lets go of it unanswered must
    // answer as it goes: the caller waits for exactly one answer.
    struct Pending {
        std::function<void(bool)> answer;
        std::unique_ptr<ClockTimer> timeout;
        Pending() = default;
        Pending(const Pending&) = delete;
        Pending& operator=(const Pending&) = delete;
        ~Pending() { give(false); }
        void give(bool shown)
        {
            timeout.reset();
            if (const auto spent = std::exchange(answer, nullptr))
                spent(shown);
        }
    };
    auto pending = std::make_shared<Pending>();
    pending->answer = std::move(answer);
    std::weak_ptr<Pending> waiting = pending;
    pending->timeout = clock.schedule(kShownPageCheckTimeout, false, [waiting] {
        if (const auto held = waiting.lock())
            held->give(false);
    });
    view.pictureVisibleRegion([pending](std::optional<ViewPicture> picture) {
        pending->give(picture && pictureShowsSomething(*picture));
    });
}

} // namespace fw
