/*
 * Adapts three free functions to the RequirementDocumentBuilder interface. The class holds no
 * state, so the instance from the factory only forwards its arguments; the binding result alone
 * changes form on the way.
 */
#include "requirement_document_builder.h"

#include "candidate_profile_binding.h"
#include "isolated_requirement_document.h"
#include "read_refresh_display.h"

namespace fw {
namespace {

class IsolatedRequirementBuilder final : public RequirementDocumentBuilder {
public:
    std::optional<QString> bindRequirementCandidateProfile(const Json& config, const QString& project,
                                                           const QStringList& courses) override
    {
        // The fw:: qualifier is needed, since inside the class the plain name would find this
        // override and not the free function.
        const ReadResult<QString> root = fw::bindRequirementCandidateProfile(config, project, courses);
        // A failed result becomes nullopt, so the caller learns that there is no root but not why.
        return root ? std::optional<QString>(root.value()) : std::nullopt;
    }

    Json buildIsolatedRequirementDocument(const QString& root, const QDateTime& now, bool candidatesOn) override
    {
        return fw::buildIsolatedRequirementDocument(root, now, candidatesOn);
    }

    Json applyReadRefreshDisplayTransaction(const QString& project, const Json& document,
                                            const QDateTime& now) override
    {
        return fw::applyReadRefreshDisplayTransaction(project, document, now);
    }
};

} // namespace

std::shared_ptr<RequirementDocumentBuilder> makeRequirementDocumentBuilder()
{
    return std::make_shared<IsolatedRequirementBuilder>();
}

} // namespace fw
