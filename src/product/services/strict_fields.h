#pragma once

// Strict reading of the product services' own records (queue files, feeds,
// deployment resources, receiver answers): a required key must be present
// with exactly its JSON type, an optional one absent, null or of its type.
// Anything else makes the whole record undecodable, which each caller turns
// into its documented fallback.

#include "core/json_document.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <string_view>

namespace fw::strict {

// A field read: `ok` false when the record must be refused.
template <typename T>
struct Field {
    bool ok = false;
    std::optional<T> value;
};

Field<QString> text(const Json& object, std::string_view key, bool required);
Field<bool> boolean(const Json& object, std::string_view key, bool required);
Field<qint64> integer(const Json& object, std::string_view key, bool required);
Field<QStringList> textList(const Json& object, std::string_view key, bool required);

// Collects failures so a decoder reads every field and checks once.
class Reader {
public:
    explicit Reader(const Json& object) : m_object(object), m_ok(object.is_object()) {}
    bool ok() const { return m_ok; }

    QString requiredText(std::string_view key) { return take(text(m_object, key, true)).value_or(QString()); }
    std::optional<QString> optionalText(std::string_view key) { return take(text(m_object, key, false)); }
    bool requiredBool(std::string_view key) { return take(boolean(m_object, key, true)).value_or(false); }
    std::optional<bool> optionalBool(std::string_view key) { return take(boolean(m_object, key, false)); }
    qint64 requiredInt(std::string_view key) { return take(integer(m_object, key, true)).value_or(0); }
    std::optional<qint64> optionalInt(std::string_view key) { return take(integer(m_object, key, false)); }
    QStringList requiredTextList(std::string_view key) { return take(textList(m_object, key, true)).value_or(QStringList()); }
    // The member under key when present and not null; marks a missing
    // required one as a failure.
    const Json* requiredMember(std::string_view key);
    // The array under key, each element decoded by T::decode; an element
    // that is refused refuses the whole record.
    template <typename T>
    QList<T> requiredRecords(std::string_view key)
    {
        const Json* array = requiredMember(key);
        if (!array || !array->is_array()) {
            m_ok = false;
            return {};
        }
        QList<T> records;
        for (const Json& element : *array) {
            const std::optional<T> record = T::decode(element);
            if (!record) {
                m_ok = false;
                return {};
            }
            records.append(*record);
        }
        return records;
    }
    void fail() { m_ok = false; }

private:
    template <typename T>
    std::optional<T> take(Field<T> field)
    {
        if (!field.ok)
            m_ok = false;
        return field.value;
    }

    const Json& m_object;
    bool m_ok;
};

} // namespace fw::strict
