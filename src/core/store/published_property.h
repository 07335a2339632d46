#pragma once

// The observable fields of the store and of the objects beside it: each is a
// Qt property over a member of the class's `m_state` value.

#include <QObject>

#include <concepts>
#include <utility>

namespace fw {

template <typename T>
bool publishedValueUnchanged(const T& a, const T& b)
{
    if constexpr (std::equality_comparable<T>)
        return a == b;
    else
        return false;
}

} // namespace fw

// A published field: a property whose setter returns early on an unchanged
// value and otherwise notifies after storing it. A value handed over as a
// temporary is moved in, not copied: loads hand over megabytes of documents.
#define FW_PUBLISHED(Type, name, Setter)                                                                  \
    Q_PROPERTY(Type name READ name WRITE Setter NOTIFY name##Changed)                                    \
public:                                                                                                   \
    const Type& name() const { return m_state.name; }                                                    \
    void Setter(const Type& value)                                                                        \
    {                                                                                                     \
        if (publishedValueUnchanged(m_state.name, value))                                                 \
            return;                                                                                       \
        m_state.name = value;                                                                             \
        Q_EMIT name##Changed();                                                                           \
    }                                                                                                     \
    void Setter(Type&& value)                                                                             \
    {                                                                                                     \
        if (publishedValueUnchanged(m_state.name, value))                                                 \
            return;                                                                                       \
        m_state.name = std::move(value);                                                                  \
        Q_EMIT name##Changed();                                                                           \
    }                                                                                                     \
    Q_SIGNAL void name##Changed();                                                                        \
                                                                                                          \
private:
