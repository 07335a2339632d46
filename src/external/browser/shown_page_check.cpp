#include "shown_page_check.h"

#include "external/script_templates.h"

#include <memory>
#include <utility>

namespace fw {

ShownPageReport readShownPageReport(const ScriptResult& answer)
{
    if (!answer.ok || !answer.value.is_object())
        return {};
    const Json& report = answer.value;
    const auto ready = report.find("ready_state");
    const auto pending = report.find("pending_style_sheets");
    const auto drawn = report.find("body_drawn");
    const auto frames = report.find("unread_frames");
    if (ready == report.end() || pending == report.end() || drawn == report.end() || frames == report.end())
        return {};
    // "interactive" once the document is parsed, "complete" once all it
    // loads has arrived too.
    const bool parsed = ready->is_string() && *ready != "loading";
    const bool sheetsArrived = pending->is_number_integer() && *pending == 0;
    if (!parsed || !sheetsArrived)
        return {};
    ShownPageReport read;
    read.shown = *drawn == Json(true);
    if (!read.shown && frames->is_number_integer() && *frames > 0)
        read.unreadFrames = frames->get<int>();
    return read;
}

void checkShownPage(WebView& view, Clock& clock, std::function<void(bool shown)> answer)
{
    if (!view.showsPage()) {
        answer(false);
        return;
    }
    // The first of a "shown", the last "not shown" and the time-out
    // answers; the others find the answer spent.
    struct Pending {
        std::function<void(bool)> answer;
        std::unique_ptr<ClockTimer> timeout;
        int outstanding = 0;
        void give(bool shown)
        {
            timeout.reset();
            if (const auto spent = std::exchange(answer, nullptr))
                spent(shown);
        }
        void reply(const ShownPageReport& report)
        {
            if (report.shown || --outstanding == 0)
                give(report.shown);
        }
    };
    auto pending = std::make_shared<Pending>();
    pending->answer = std::move(answer);
    pending->outstanding = 1;
    std::weak_ptr<Pending> waiting = pending;
    pending->timeout = clock.schedule(kShownPageCheckTimeout, false, [waiting] {
        if (const auto held = waiting.lock())
            held->give(false);
    });
    // A view answers its scripts only while it lives: here, it does.
    WebView* asked = &view;
    view.callFunction(scriptTemplate(ScriptTemplate::ShownPageCheck), Json::object(), true,
                      [pending, asked](ScriptResult result) {
                          const ShownPageReport report = readShownPageReport(result);
                          const std::vector<AnnouncedFrame> frames
                              = report.unreadFrames > 0 ? asked->announcedFrames() : std::vector<AnnouncedFrame>();
                          // Each frame of another origin answers for what
                          // its own document draws; a frame that has gone
                          // answers nothing, and the time-out says "no".
                          pending->outstanding += static_cast<int>(frames.size());
                          pending->reply(report);
                          for (const AnnouncedFrame& frame : frames) {
                              if (!pending->answer)
                                  return;
                              asked->runInFrame(frame.token, QStringLiteral("shownPage"), Json::object(),
                                                [pending](ScriptResult inFrame) {
                                                    pending->reply(readShownPageReport(inFrame));
                                                });
                          }
                      });
}

} // namespace fw
