#include "class_session_sheet_model.h"

#include "view_values.h"

#include "core/academic_calendar.h"
#include "core/bilingual_text.h"
#include "core/store/whistle_store.h"
#include "core/ui_language_preference.h"
#include "session_detail_rows.h"
#include "ui/main/link_rules.h"
#include "ui/main/main_pages.h"

namespace fw {

ClassSessionSheetModel::ClassSessionSheetModel(WhistleStore& store, UILanguagePreference& language, QObject* parent)
    : QObject(parent), m_store(store)
{
    for (auto signal : {&WhistleStore::selectedSessionChanged, &WhistleStore::courseIntelligenceChanged})
        connect(&m_store, signal, this, &ClassSessionSheetModel::changed);
    // Another session, or a closed sheet: the note belonged to the one shown.
    connect(&m_store, &WhistleStore::selectedSessionChanged, this, [this] {
        if (m_unopenedLink.withdraw())
            Q_EMIT unopenedLinkChanged();
    });
    connect(&language, &UILanguagePreference::currentChanged, this, &ClassSessionSheetModel::changed);
}

bool ClassSessionSheetModel::isOpen() const
{
    return m_store.selectedSession().has_value();
}

QString ClassSessionSheetModel::title() const
{
    return bilingualText(QStringLiteral("课堂详情"), QStringLiteral("Class details"));
}

QString ClassSessionSheetModel::doneLabel() const
{
    return bilingualText(QStringLiteral("完成"), QStringLiteral("Done"));
}

QString ClassSessionSheetModel::helpLabel() const
{
    return bilingualText(QStringLiteral("课堂要求与计分帮助"), QStringLiteral("Class requirements and grading help"));
}

QList<SessionDetailRow> ClassSessionSheetModel::rows() const
{
    const OptionalSession& selected = m_store.selectedSession();
    if (!selected)
        return {};
    const Json& session = selected->data;
    const JsonList platforms =
        requiredPlatformsForCourse(m_store.courseIntelligence(), strictIntValue(member(session, "course_id")));
    return displayValue(classSessionDetailRows(session, platforms, AcademicCalendar::forClock(m_store.clock())));
}

void ClassSessionSheetModel::close()
{
    m_store.setSelectedSession(std::nullopt);
}

void ClassSessionSheetModel::openLink(int row, const QString& url)
{
    if (const auto link = httpsLinkURL(url))
        m_unopenedLink.open(this, *link, LinkSchemes::HttpsOnly, QString::number(row),
                            [this] { Q_EMIT unopenedLinkChanged(); });
}

} // namespace fw
