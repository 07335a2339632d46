#include "shared_json.h"

namespace fw {
namespace {

// The one empty object that fresh and moved-from handles share, so making
// one allocates nothing. Never changed: edit() copies it first.
const std::shared_ptr<Json>& emptyObject()
{
    static const std::shared_ptr<Json> empty = std::make_shared<Json>(Json::object());
    return empty;
}

} // namespace

SharedJson::SharedJson() : m_document(emptyObject()) {}

Json& SharedJson::edit()
{
    if (m_document.use_count() != 1)
        m_document = std::make_shared<Json>(*m_document);
    return *m_document;
}

Json SharedJson::take() &&
{
    Json document = m_document.use_count() == 1 ? std::move(*m_document) : Json(*m_document);
    m_document = emptyObject();
    return document;
}

SharedJsonList sharedDocuments(JsonList documents)
{
    SharedJsonList shared;
    shared.reserve(documents.size());
    for (Json& document : documents)
        shared.emplace_back(std::move(document));
    return shared;
}

} // namespace fw
