#include "expansion_memory.h"

namespace fw {

bool ExpansionMemory::isExpanded(const QString& key, bool otherwise) const
{
    return key.isEmpty() ? otherwise : m_expanded.value(key, otherwise);
}

void ExpansionMemory::remember(const QString& key, bool expanded)
{
    if (key.isEmpty())
        return;
    if (m_expanded.size() >= kLimit && !m_expanded.contains(key))
        m_expanded.clear();
    m_expanded.insert(key, expanded);
}

} // namespace fw
