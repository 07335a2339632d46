#include "external_platforms_model.h"

#include "core/display_text.h"
#include "core/store/whistle_store.h"
#include "core/ui_language_preference.h"
#include "ui/main/settings/shared_view_helpers.h"

#include <QPointer>
#include <QQmlEngine>

namespace fw {
namespace {

// The rows' View pages by place.
QHash<QString, QUrl> viewPages(const ExternalPlatformSection& section)
{
    QHash<QString, QUrl> pages;
    for (qsizetype block = 0; block < section.blocks.size(); ++block) {
        const QList<ExternalConnectionRow>& rows = section.blocks.at(block).rows;
        for (qsizetype row = 0; row < rows.size(); ++row) {
            if (rows.at(row).viewUrl)
                pages.insert(QStringLiteral("%1-%2").arg(block).arg(row), *rows.at(row).viewUrl);
        }
    }
    return pages;
}

} // namespace

ExternalPlatformsModel::ExternalPlatformsModel(WhistleStore& store, UILanguagePreference& language, QObject* parent,
                                               PageStart start)
    : QObject(parent), m_store(store), m_sleep(start)
{
    for (auto signal : {&WhistleStore::externalDocumentChanged, &WhistleStore::externalMessageChanged,
                        &WhistleStore::externalBusyChanged, &WhistleStore::busyChanged})
        connect(&store, signal, this, &ExternalPlatformsModel::refresh);
    connect(&language, &UILanguagePreference::currentChanged, this, &ExternalPlatformsModel::refresh);
    refresh();
}

void ExternalPlatformsModel::wake()
{
    if (m_sleep.wake())
        refresh();
}

void ExternalPlatformsModel::refresh()
{
    if (m_sleep.putOff())
        return;
    const QHash<QString, QUrl> pagesBefore = viewPages(m_section);
    m_section = externalPlatformSection(m_store.externalDocument(), m_store.externalMessage(),
                                        m_store.externalBusy() || m_store.busy(), m_store.clock());
    for (ExternalPlatformBlock& block : m_section.blocks) {
        if (m_checkingPlatform == block.name)
            block.checking = externalCheckRunningText();
    }
    const bool opensLoginWindows = m_store.externalController().opensLoginWindows();
    for (const ExternalPlatformBlock& block : m_section.blocks) {
        for (const ExternalConnectionRow& row : block.rows) {
            if (ManualExternalReviewModel* review = m_reviews.value(stringValue(row.record, "id")))
                review->setSource(row.record);
        }
    }
    m_entries.reset(m_section, opensLoginWindows);
    m_value = {.title = m_section.title,
               .intro = m_section.intro,
               .emptyText = m_section.emptyText,
               .message = displayText(m_section.message)};
    Q_EMIT changed();
    // Rows that moved or went: a note would stand under another row.
    if (viewPages(m_section) != pagesBefore && m_unopenedLink.withdraw())
        Q_EMIT unopenedLinkChanged();
}

void ExternalPlatformsModel::press(int blockIndex, int rowIndex, int buttonIndex)
{
    if (blockIndex < 0 || blockIndex >= m_section.blocks.size())
        return;
    // A copy: the controller may answer at once, and a refresh from that
    // answer replaces the section this press reads its record from.
    const ExternalPlatformBlock block = m_section.blocks.at(blockIndex);
    const Json* record = nullptr;
    const QList<ExternalButton>* buttons = &block.headerButtons;
    const ExternalConnectionRow* row = nullptr;
    if (rowIndex >= 0) {
        if (rowIndex >= block.rows.size())
            return;
        row = &block.rows.at(rowIndex);
        record = &row->record;
        buttons = &row->buttons;
    } else {
        record = &block.automaticRecord;
    }
    if (buttonIndex < 0 || buttonIndex >= buttons->size() || !buttons->at(buttonIndex).enabled)
        return;
    ExternalConnectionController& controller = m_store.externalController();
    const ExternalAction action = buttons->at(buttonIndex).action;
    if (!externalActionOffered(action, controller.opensLoginWindows()))
        return;
    switch (action) {
    case ExternalAction::View:
        if (row && row->viewUrl)
            openCapturedPage(m_unopenedLink.opener(this, QStringLiteral("%1-%2").arg(blockIndex).arg(rowIndex),
                                                   [this] { Q_EMIT unopenedLinkChanged(); }),
                             *row->viewUrl);
        return;
    case ExternalAction::ImportGrades:
        m_store.chooseGradeCSV(*record);
        return;
    case ExternalAction::Check:
    case ExternalAction::PlatformCheck: {
        // Copies: the refresh below rebuilds the section these point into.
        const QString id = stringValue(*record, "id");
        const QString platform = block.name;
        m_checkingPlatform = platform;
        // After the press: the rows' buttons are rebuilt by a refresh, and
        // the pressed one is still handling its click here.
        QMetaObject::invokeMethod(this, &ExternalPlatformsModel::refresh, Qt::QueuedConnection);
        QPointer<ExternalPlatformsModel> self(this);
        controller.startBackgroundCheck(id, true, [self, platform] {
            if (!self || self->m_checkingPlatform != platform)
                return;
            self->m_checkingPlatform.reset();
            QMetaObject::invokeMethod(self.data(), &ExternalPlatformsModel::refresh, Qt::QueuedConnection);
        });
        return;
    }
    case ExternalAction::Connect:
        if (stringValue(*record, "reader_kind") == u"generic")
            controller.prepareGenericPlatform(stringValue(*record, "id"));
        else
            controller.openExternalConnection(*record, false);
        return;
    case ExternalAction::FreshConnection:
        controller.startFreshExternalConnection(*record);
        return;
    case ExternalAction::Disconnect:
    case ExternalAction::PlatformDisconnect:
        controller.disconnectExternalPlatform(*record);
        return;
    case ExternalAction::ForgetSignIn:
        controller.forgetSavedLogin(*record);
        return;
    case ExternalAction::PlatformReconnect:
        controller.openExternalConnection(block.reconnectRecord, false);
        return;
    }
}

ManualExternalReviewModel* ExternalPlatformsModel::manualReview(int blockIndex, int rowIndex)
{
    if (blockIndex < 0 || blockIndex >= m_section.blocks.size())
        return nullptr;
    const ExternalPlatformBlock& block = m_section.blocks.at(blockIndex);
    if (rowIndex < 0 || rowIndex >= block.rows.size())
        return nullptr;
    const Json& record = block.rows.at(rowIndex).record;
    if (dictionaryArrayValue(record, "manual_candidates").empty())
        return nullptr;
    ManualExternalReviewModel*& review = m_reviews[stringValue(record, "id")];
    if (!review) {
        review = new ManualExternalReviewModel(m_store, record, this);
        QQmlEngine::setObjectOwnership(review, QQmlEngine::CppOwnership);
    }
    return review;
}

} // namespace fw
