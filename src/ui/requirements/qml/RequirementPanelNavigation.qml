pragma ComponentBehavior: Bound
import QtQuick
import Fernwhistle.Layouts
import Fernwhistle.Requirements

// The pairs of records a review linked as aspects of one course object,
// behind one disclosure that starts closed; each side keeps its own words
// and its own official link.
RequirementSourceDisclosure {
    id: navigation
    required property requirementAspectNavigation value
    title: "原有对象说明与评分来源 · 各自归属保留"
    identifier: value.identifier
    stateKey: value.stateKey

    Repeater {
        model: navigation.expanded ? navigation.value.sides : []
        delegate: ColumnLayout {
            id: side
            required property requirementQuotedSource modelData
            Layout.fillWidth: true
            spacing: 2
            RequirementQuoteText { visible: true; text: side.modelData.excerpt }
            RequirementLinkLine {
                linkName: "aspect-navigation-link"
                sectionModel: navigation.sectionModel
                linkIndex: side.modelData.linkIndex
                text: "该记录的来源原文"
            }
        }
    }
    RequirementShowMore {
        visible: navigation.expanded && text !== ""
        sectionModel: navigation.sectionModel
        value: navigation.value.sidesMore
    }
}
