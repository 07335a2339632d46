#pragma once

// The choices a student makes in a grade review sheet: a chosen category or
// component for each entry, by the entry's key.

#include <QString>
#include <map>

namespace fw {

using ReviewChoices = std::map<QString, QString>;

// The choice made for the key; "" while none is made.
inline QString choiceOf(const ReviewChoices& choices, const QString& key)
{
    const auto found = choices.find(key);
    return found == choices.end() ? QString() : found->second;
}

} // namespace fw
