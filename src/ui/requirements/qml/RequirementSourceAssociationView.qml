pragma ComponentBehavior: Bound
import QtQuick
import Fernwhistle.Layouts
import Fernwhistle.Main
import Fernwhistle.Requirements

// The saved provisional source associations behind one collapsed
// disclosure: each association lists its members one by one, and the
// notes say what is held back.
RequirementSourceDisclosure {
    id: view
    required property requirementParts parts
    visible: parts.associationLabel !== ""
    title: parts.associationLabel
    identifier: "provisional-source-association-disclosure"

    RequirementNoteLine { text: view.parts.associationIntroduction }
    Repeater {
        model: view.expanded ? view.parts.associations : []
        delegate: RequirementSourceDisclosure {
            id: association
            required property requirementAssociation modelData
            Layout.fillWidth: true
            sectionModel: view.sectionModel
            title: modelData.label
            identifier: modelData.identity
            RequirementNoteLine { text: association.modelData.decisionLine; tone: "orange" }
            RequirementQuoteText { text: association.modelData.reason; font.pixelSize: Theme.smallSize }
            Repeater {
                model: association.expanded ? association.modelData.members : []
                delegate: RequirementAssociationMember { sectionModel: view.sectionModel }
            }
            RequirementShowMore {
                visible: association.expanded && text !== ""
                sectionModel: view.sectionModel
                value: association.modelData.membersMore
            }
        }
    }
    RequirementShowMore {
        visible: view.expanded && text !== ""
        sectionModel: view.sectionModel
        value: view.parts.associationsMore
    }
    Repeater {
        model: view.parts.unconfirmedNameLinks
        delegate: RequirementNoteLine {
            required property string modelData
            text: modelData
            tone: "orange"
        }
    }
    RequirementShowMore {
        sectionModel: view.sectionModel
        value: view.parts.unconfirmedNameLinksMore
    }
    RequirementNoteLine { text: view.parts.heldNote; tone: "orange" }
    Repeater {
        model: view.expanded ? view.parts.dateConditions : []
        delegate: RequirementSourceDisclosure {
            id: condition
            required property requirementDateCondition modelData
            Layout.fillWidth: true
            sectionModel: view.sectionModel
            title: "日期条件仍待核对"
            identifier: modelData.identity
            Repeater {
                model: condition.expanded ? condition.modelData.quotes : []
                delegate: RequirementQuoteText {
                    required property string modelData
                    text: modelData
                }
            }
            RequirementShowMore {
                visible: condition.expanded && text !== ""
                sectionModel: view.sectionModel
                value: condition.modelData.quotesMore
            }
        }
    }
    RequirementShowMore {
        visible: view.expanded && text !== ""
        sectionModel: view.sectionModel
        value: view.parts.dateConditionsMore
    }
    RequirementNoteLine { text: view.parts.reviewFlagNote; tone: "orange" }
    RequirementNoteLine { text: view.parts.holdNote; tone: "orange" }
}
