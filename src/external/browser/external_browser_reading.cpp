// The last steps of a reading: the page's bounded text inventory, read
// slice by slice, and the refusal shown when the session read cannot be
// kept.
#include "external_browser.h"

#include "external/script_templates.h"

namespace fw {

// Reading the inventory is a loop spread over two methods: this one asks the page for the slice at
// offset, and readInventorySlice adds the answer and comes back here with the next offset until
// there is none. pageResult travels along by value, while the slices gather in m_inventory.
void ExternalBrowser::requestInventorySlice(const Json& pageResult, WebView& view, std::int64_t offset,
                                            const std::optional<AnnouncedFrame>& frame)
{
    // Later slices add to what is already gathered, so only the first request may clear it.
    if (offset == 0)
        m_inventory = TextInventory{};
    QStringList titles = inventoryTaskTitles(pageResult);
    Json titleList = Json::array();
    for (const QString& title : titles)
        titleList.push_back(title.toStdString());
    // The window can close before the script answers, so the callback keeps an id and looks the
    // view up again.
    const WebViewId reading = idOf(view);
    runPageScript(view, frame, QStringLiteral("textInventory"), scriptTemplate(ScriptTemplate::TextInventory),
                  Json{{"offset", offset}, {"taskTitles", std::move(titleList)}},
                  [this, pageResult, offset, reading, frame](ScriptResult result) {
                      readInventorySlice(result, pageResult, offset, reading, frame);
                  });
}

void ExternalBrowser::readInventorySlice(const ScriptResult& result, Json pageResult, std::int64_t offset,
                                         WebViewId view, const std::optional<AnnouncedFrame>& frame)
{
    // A slice that arrives after the reading has ended must not finish it a second time.
    if (m_finished)
        return;
    WebView* kept = viewFor(view);
    const Json value = result.ok ? result.value : Json();
    const std::optional<std::int64_t> next = addInventorySlice(m_inventory, value, offset);
    if (next && kept) {
        requestInventorySlice(pageResult, *kept, *next, frame);
        return;
    }
    // The last answer decides: a failed script discards even slices gathered earlier, while a view
    // that closed after a good answer still yields the inventory so far.
    pageResult["semantic_inventory"] = value.is_object() ? semanticInventory(m_inventory) : failedSemanticInventory();
    finish(pageResult, QString());
}

void ExternalBrowser::refuseSessionExport(SessionExport kind)
{
    const SessionRefusal refusal = sessionRefusal(kind);
    recordDiagnostic(refusal.diagnostic, nullptr, Json::object());
    setMessage(refusal.message);
    setChecking(false);
    // Lowered again because steps such as readInventorySlice return at once while it is set.
    m_finished = false;
}

} // namespace fw
