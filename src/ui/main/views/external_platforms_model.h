#pragma once

#include "external_platform_entries.h"
#include "manual_external_review_model.h"
#include "page_sleep.h"
#include "ui/main/sources/external_platform_section.h"
#include "unopened_link_texts.h"

#include <QHash>

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace fw {

class UILanguagePreference;
class WhistleStore;

// The section's own texts; message is empty without one.
struct ExternalPlatformsSectionValue {
    Q_GADGET
    QML_VALUE_TYPE(externalPlatformsSection)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString intro MEMBER intro)
    Q_PROPERTY(QString emptyText MEMBER emptyText)
    Q_PROPERTY(QString message MEMBER message)
public:
    QString title;
    QString intro;
    QString emptyText;
    QString message;
    bool operator==(const ExternalPlatformsSectionValue&) const = default;
};

// The external task and grade platforms in Settings. Every button acts on
// the store's connection controller, the store (the personal grade CSV) or
// the browser (View); the buttons that lead to a login window are offered
// only by a controller that can open one.
class ExternalPlatformsModel : public QObject, public OffersUnopenedLink {
    Q_OBJECT
    QML_NAMED_ELEMENT(ExternalPlatformsModel)
    QML_UNCREATABLE("Created by the Settings page")
    // Where a row's "查看" / "View" was pressed that no browser opened ("" while
    // none): the block's and the row's positions joined by "-"; and what
    // shows there.
    Q_PROPERTY(QString unopenedLinkPlace READ unopenedLinkPlace NOTIFY unopenedLinkChanged)
    Q_PROPERTY(QString unopenedLinkNote READ unopenedLinkNote NOTIFY unopenedLinkChanged)
    Q_PROPERTY(QString unopenedLinkAddress READ unopenedLinkAddress NOTIFY unopenedLinkChanged)
    Q_PROPERTY(QString copyAddressLabel READ copyAddressLabel NOTIFY unopenedLinkChanged)
    Q_PROPERTY(fw::ExternalPlatformsSectionValue section READ section NOTIFY changed)
    // The platforms' headers and connection rows.
    Q_PROPERTY(fw::ExternalPlatformEntries* entries READ entries CONSTANT)
public:
    ExternalPlatformsModel(WhistleStore& store, UILanguagePreference& language, QObject* parent = nullptr,
                           PageStart start = PageStart::Awake);

    // Its page is about to be built: brings a sleeping model up to date.
    void wake();

    const ExternalPlatformsSectionValue& section() const { return m_value; }
    ExternalPlatformEntries* entries() { return &m_entries; }
    Q_INVOKABLE void refresh();
    // A row's button (its index among the row's buttons) or, with row -1, a
    // platform header's button.
    Q_INVOKABLE void press(int block, int row, int button);
    // The review of a connection row's imported score candidates; null for a
    // row without candidates. Kept per connection across refreshes.
    Q_INVOKABLE fw::ManualExternalReviewModel* manualReview(int block, int row);

    // Puts the whole address no browser opened on the clipboard.
    Q_INVOKABLE void copyUnopenedLinkAddress() const { m_unopenedLink.copy(); }

Q_SIGNALS:
    void unopenedLinkChanged();
    void changed();

private:
    WhistleStore& m_store;
    PageSleep m_sleep;
    ExternalPlatformSection m_section;
    // The platform where a check the student started is running, until the
    // controller says the run has ended.
    std::optional<QString> m_checkingPlatform;
    ExternalPlatformsSectionValue m_value;
    ExternalPlatformEntries m_entries{this};
    QHash<QString, ManualExternalReviewModel*> m_reviews;
};

} // namespace fw
