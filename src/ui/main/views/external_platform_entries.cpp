#include "external_platform_entries.h"

#include "core/display_text.h"
#include "core/json_document.h"
#include "view_values.h"

namespace fw {
namespace {

QVariant buttonValues(const QList<ExternalButton>& buttons, bool opensLoginWindows)
{
    QList<ExternalButtonValue> list;
    for (int i = 0; i < buttons.size(); ++i) {
        if (!externalActionOffered(buttons[i].action, opensLoginWindows))
            continue;
        list.append(ExternalButtonValue{buttons[i].title, buttons[i].enabled, i});
    }
    return QVariant::fromValue(list);
}

QVariant headerValue(const ExternalPlatformBlock& block, int role, bool opensLoginWindows)
{
    switch (role) {
    case ExternalPlatformEntries::NameRole: return displayText(block.name);
    case ExternalPlatformEntries::SummaryRole: return block.summary ? displayText(block.summary->text) : QString();
    case ExternalPlatformEntries::SummaryToneRole: return toneName(block.summary ? block.summary->tone : Tone::Secondary);
    case ExternalPlatformEntries::ButtonsRole: return buttonValues(block.headerButtons, opensLoginWindows);
    case ExternalPlatformEntries::LinesRole: {
        QStringList lines;
        for (const QString& line : {block.checking, block.failureReason}) {
            if (!line.isEmpty())
                lines.append(displayText(line));
        }
        return lines;
    }
    case ExternalPlatformEntries::CandidatesRole: return QStringList();
    default: return QString();
    }
}

QVariant rowValue(const ExternalConnectionRow& row, int role, bool opensLoginWindows)
{
    switch (role) {
    case ExternalPlatformEntries::HeadingRole: return displayText(row.heading);
    case ExternalPlatformEntries::StateRole: return displayText(row.stateLine.text);
    case ExternalPlatformEntries::StateToneRole: return toneName(row.stateLine.tone);
    case ExternalPlatformEntries::LinesRole: {
        QStringList lines;
        for (const QString& line : {row.failureReason, row.lastVerified, row.readCounts, row.savedSignIn, row.itemStatus,
                                    row.matchingNote}) {
            if (!line.isEmpty())
                lines.append(displayText(line));
        }
        return lines;
    }
    case ExternalPlatformEntries::CandidatesTitleRole: return row.candidatesTitle;
    // The group's title gives the whole count.
    case ExternalPlatformEntries::CandidatesRole: return displayLines(row.candidates);
    case ExternalPlatformEntries::ButtonsRole: return buttonValues(row.buttons, opensLoginWindows);
    case ExternalPlatformEntries::SummaryToneRole: return toneName(Tone::Secondary);
    default: return QString();
    }
}

} // namespace

bool externalActionOffered(ExternalAction action, bool opensLoginWindows)
{
    // Connecting ends in the platform's login window; a controller that
    // cannot open one is not offered the buttons that lead there.
    const bool needsLoginWindow = action == ExternalAction::Connect || action == ExternalAction::FreshConnection
        || action == ExternalAction::PlatformReconnect;
    return opensLoginWindows || !needsLoginWindow;
}

QStringList ExternalPlatformEntries::identities(const ExternalPlatformSection& section)
{
    QStringList keys;
    for (const ExternalPlatformBlock& block : section.blocks) {
        keys.append(QStringLiteral("platform:") + block.name);
        for (const ExternalConnectionRow& row : block.rows)
            keys.append(QStringLiteral("connection:") + stringValue(row.record, "id"));
    }
    return keys;
}

void ExternalPlatformEntries::reset(const ExternalPlatformSection& section, bool opensLoginWindows)
{
    // The section is rebuilt on every reload, engine answer and busy change.
    // When the same platforms and connections come back in the same order
    // the rows stay and only their texts change: a press or the keyboard
    // focus on a row's button outlives the reload.
    QStringList keys = identities(section);
    if (keys == m_identities && !m_entries.isEmpty()) {
        m_section = section;
        m_opensLoginWindows = opensLoginWindows;
        Q_EMIT dataChanged(index(0), index(rowCount() - 1));
        return;
    }
    const int before = rowCount();
    beginResetModel();
    m_section = section;
    m_opensLoginWindows = opensLoginWindows;
    m_identities = std::move(keys);
    m_entries.clear();
    for (int b = 0; b < m_section.blocks.size(); ++b) {
        m_entries.append({b, -1});
        for (int r = 0; r < m_section.blocks[b].rows.size(); ++r)
            m_entries.append({b, r});
    }
    endResetModel();
    if (rowCount() != before)
        Q_EMIT countChanged();
}

int ExternalPlatformEntries::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_entries.size());
}

QVariant ExternalPlatformEntries::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Entry entry = m_entries.at(index.row());
    if (role == BlockRole)
        return entry.block;
    if (role == RowRole)
        return entry.row;
    const ExternalPlatformBlock& block = m_section.blocks.at(entry.block);
    // Every platform offers "查看" and "导入个人成绩 CSV": screen readers
    // hear which platform and course each acts on.
    if (role == TargetRole)
        return entry.row < 0 ? displayText(block.name)
                             : displayText(block.name) + QStringLiteral(" · ") + displayText(block.rows.at(entry.row).heading);
    if (entry.row < 0)
        return headerValue(block, role, m_opensLoginWindows);
    return rowValue(block.rows.at(entry.row), role, m_opensLoginWindows);
}

QHash<int, QByteArray> ExternalPlatformEntries::roleNames() const
{
    return {{BlockRole, "block"},           {RowRole, "row"},
            {NameRole, "name"},             {SummaryRole, "summary"},
            {SummaryToneRole, "summaryTone"}, {HeadingRole, "heading"},
            {StateRole, "state"},           {StateToneRole, "stateTone"},
            {LinesRole, "lines"},           {CandidatesTitleRole, "candidatesTitle"},
            {CandidatesRole, "candidates"}, {ButtonsRole, "buttons"},
            {TargetRole, "target"}};
}

} // namespace fw
