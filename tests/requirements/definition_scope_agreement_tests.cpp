/*
 * Checks when two candidates with different scopes may still share one definition. Equal scopes
 * agree without any page; an "ALL" scope and a list of sections agree only if the title of the
 * block's saved page accounts for the sections. The block leads to its context, whose address and
 * capture digest select the page.
 */
#include "requirements/analysis/definition_scope_agreement.h"

#include <gtest/gtest.h>

#include <functional>

namespace fw {
namespace {

// The address and digest must equal those in page(), or block b1 finds no page.
const Json kContexts{{"b1", {{"source_url", "https://canvas.example.edu/p"}, {"raw_capture_sha256", "pin1"}}}};
const Json kOccurrence{{"block", "b1"}};

Json page(const char* html)
{
    return Json{{"course_id", "221"}, {"source_url", "https://canvas.example.edu/p"}, {"raw_capture_sha256", "pin1"},
                {"html", html}, {"document_title", ""}};
}

Json candidate(const char* scope, const Json& targets)
{
    return Json{{"course_id", "221"}, {"scope", scope}, {"targets", targets}};
}

TEST(ScopesAgreeForDefinition, GeneralScopesExplainedByThePageTitle)
{
    // The single title names both L01 and L02, the two targets used below.
    const JsonList pages = {page("<head><title>Lab 2 (Section L01, L02)</title></head>")};
    const Json all = candidate("ALL", Json::array());
    const Json sections = candidate("COURSE_SECTION", {"L02", "L01"});
    // Same scope, targets in another order: no page needed.
    EXPECT_TRUE(scopesAgreeForDefinition(sections, candidate("COURSE_SECTION", {"L01", "L02"}), Json::object(),
                                         Json::object(), {}));
    // The scopes differ, so this passes only through the title.
    EXPECT_TRUE(scopesAgreeForDefinition(all, sections, kOccurrence, kContexts, pages));

    struct Case {
        const char* name;
        std::function<void(Json& a, Json& b, JsonList& pages, Json& contexts)> change;
    };
    // Each change breaks one condition. With two titles both sections are still named, but no
    // single title covers them. A target must also match the title's letter case, so "l01" is
    // refused.
    const QList<Case> cases = {
        {"two titles",
         [](Json&, Json&, JsonList& p, Json&) { p = {page("<head><title>L01</title><title>L02</title></head>")}; }},
        {"two pages for the block", [](Json&, Json&, JsonList& p, Json&) { p.push_back(p.front()); }},
        {"page of another capture", [](Json&, Json&, JsonList& p, Json&) { p[0]["raw_capture_sha256"] = "pin2"; }},
        {"no context for the block", [](Json&, Json&, JsonList&, Json& c) { c = Json::object(); }},
        {"scope verified",
         [](Json& a, Json&, JsonList&, Json&) { a["field_verification"] = {{"scope", {{"state", "ACCEPTED"}}}}; }},
        {"all with targets", [](Json& a, Json&, JsonList&, Json&) { a["targets"] = {"L01"}; }},
        {"specific scope", [](Json& a, Json&, JsonList&, Json&) { a["scope"] = "STUDENT_GROUP"; }},
        {"empty target", [](Json&, Json& b, JsonList&, Json&) { b["targets"] = {"L01", ""}; }},
        {"target in another case", [](Json&, Json& b, JsonList&, Json&) { b["targets"] = {"l01"}; }},
        {"target not in the title", [](Json&, Json& b, JsonList&, Json&) { b["targets"] = {"L03"}; }},
    };
    for (const Case& c : cases) {
        // Every case works on new copies, so a change cannot reach the next one.
        Json a = all;
        Json b = sections;
        JsonList pageList = pages;
        Json contexts = kContexts;
        c.change(a, b, pageList, contexts);
        EXPECT_FALSE(scopesAgreeForDefinition(a, b, kOccurrence, contexts, pageList)) << c.name;
    }
}

} // namespace
} // namespace fw
