#pragma once

#include "ui/main/sources/external_platform_section.h"

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace fw {

// A borderless button of a platform header or a connection row; `index`
// names it among all the buttons there, offered or not.
struct ExternalButtonValue {
    Q_GADGET
    QML_VALUE_TYPE(externalButton)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(bool enabled MEMBER enabled)
    Q_PROPERTY(int index MEMBER index)
public:
    QString title;
    bool enabled = false;
    int index = 0;
    bool operator==(const ExternalButtonValue&) const = default;
};

// The platforms and their connection rows as one list, in the order the
// section shows them: each platform's header, then its rows. The engine may
// record thousands of connections, so the section lays them out in a list
// view that builds only the entries in sight; each entry's texts are cut for
// display and made when the view asks for them.
class ExternalPlatformEntries : public QAbstractListModel {
    Q_OBJECT
    QML_NAMED_ELEMENT(ExternalPlatformEntries)
    QML_UNCREATABLE("Made by the external platforms model")
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)
public:
    enum Role {
        BlockRole = Qt::UserRole + 1,  // the platform's position
        RowRole,                       // the connection's position in it; -1 for the header
        NameRole,                      // header: the platform name
        SummaryRole,
        SummaryToneRole,
        HeadingRole,                   // row: the course
        StateRole,
        StateToneRole,
        LinesRole,                     // row: the lines below its state, in order
        CandidatesTitleRole,
        CandidatesRole,
        ButtonsRole,                   // the header's or the row's offered buttons
        TargetRole,                    // what the buttons act on: the platform, and a row's course
    };

    using QAbstractListModel::QAbstractListModel;

    // A new section; opensLoginWindows: whether the buttons that lead to a
    // login window are offered.
    void reset(const ExternalPlatformSection& section, bool opensLoginWindows);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void countChanged();

private:
    struct Entry {
        int block;
        int row;
    };
    // Each entry's platform or connection, in order.
    static QStringList identities(const ExternalPlatformSection& section);

    ExternalPlatformSection m_section;
    QStringList m_identities;
    QList<Entry> m_entries;
    bool m_opensLoginWindows = false;
};

// Whether a controller that can (or cannot) open login windows offers the action.
bool externalActionOffered(ExternalAction action, bool opensLoginWindows);

} // namespace fw
