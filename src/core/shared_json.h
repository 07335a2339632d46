#pragma once

// One JSON document held by several lists at once. A heavy semester's task
// documents are listed by the store's tasks, plan lists and temporal index
// and by the pages built from them; copying one of these handles copies a
// pointer, not the document. A handle that is changed gets a document of
// its own first, so no other holder ever sees the change.

#include "json_document.h"

#include <memory>
#include <vector>

namespace fw {

class SharedJson {
public:
    // An empty object.
    SharedJson();
    // Takes a document; implicit, since a shared document stands wherever a
    // document does.
    SharedJson(Json document) : m_document(std::make_shared<Json>(std::move(document))) {}
    SharedJson(Json::initializer_list_t members) : SharedJson(Json(members)) {}

    // A handle moved from is an empty object, never a dangling one.
    SharedJson(const SharedJson&) = default;
    SharedJson& operator=(const SharedJson&) = default;
    SharedJson(SharedJson&& other) noexcept : SharedJson() { m_document.swap(other.m_document); }
    SharedJson& operator=(SharedJson&& other) noexcept
    {
        m_document.swap(other.m_document);
        return *this;
    }

    operator const Json&() const { return *m_document; }
    const Json& operator*() const { return *m_document; }
    const Json* operator->() const { return m_document.get(); }

    // The document to change in place: copied first while other handles
    // share it.
    Json& edit();
    Json& operator[](const char* key) { return edit()[key]; }
    Json& operator[](const std::string& key) { return edit()[key]; }
    // The document itself, moved out when no other handle shares it.
    Json take() &&;

    bool sharesDocumentWith(const SharedJson& other) const { return m_document == other.m_document; }

    friend bool operator==(const SharedJson& a, const SharedJson& b)
    {
        return a.m_document == b.m_document || *a.m_document == *b.m_document;
    }
    friend bool operator==(const SharedJson& a, const Json& b) { return *a.m_document == b; }

private:
    std::shared_ptr<Json> m_document; // never null
};

using SharedJsonList = std::vector<SharedJson>;

// Lets a shared document, or a list of them, be written as JSON.
inline void to_json(Json& json, const SharedJson& document)
{
    json = *document;
}

// Each document of a list, shared.
SharedJsonList sharedDocuments(JsonList documents);

} // namespace fw
