#include "shown_page_check.h"

#include "external/script_templates.h"

#include <memory>
#include <utility>

namespace fw {

bool reportsShownPage(const ScriptResult& answer)
{
    if (!answer.ok || !answer.value.is_object())
        return false;
    const Json& report = answer.value;
    const auto ready = report.find("ready_state");
    const auto pending = report.find("pending_style_sheets");
    const auto drawn = report.find("body_drawn");
    if (ready == report.end() || pending == report.end() || drawn == report.end())
        return false;
    // "interactive" once the document is parsed, "complete" once all it
    // loads has arrived too.
    const bool parsed = ready->is_string() && *ready != "loading";
    const bool sheetsArrived = pending->is_number_integer() && *pending == 0;
    return parsed && sheetsArrived && *drawn == Json(true);
}

void checkShownPage(WebView& view, Clock& clock, std::function<void(bool shown)> answer)
{
    if (!view.showsPage()) {
        answer(false);
        return;
    }
    // The first of the page's answer and the time-out answers; the other
    // finds the answer spent.
    struct Pending {
        std::function<void(bool)> answer;
        std::unique_ptr<ClockTimer> timeout;
        void give(bool shown)
        {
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
    view.callFunction(scriptTemplate(ScriptTemplate::ShownPageCheck), Json::object(), true,
                      [pending](ScriptResult result) {
                          pending->timeout.reset();
                          pending->give(reportsShownPage(result));
                      });
}

} // namespace fw
