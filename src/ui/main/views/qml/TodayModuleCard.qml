pragma ComponentBehavior: Bound
import QtQuick
import Fernwhistle.Layouts
import Fernwhistle.Main

// One optional Today module by its name, in its card.
FusionCard {
    id: card
    required property TodayPageModel model
    required property string module
    objectName: "fusion-module-card-" + module

    TodayTimeline { Layout.fillWidth: true; visible: card.module === "timeline"; model: card.model }
    TodayAgendaCard { Layout.fillWidth: true; visible: card.module === "agenda"; model: card.model }
    TodayExamsCard { Layout.fillWidth: true; visible: card.module === "exams"; model: card.model }
    TodayCoverageCard { Layout.fillWidth: true; visible: card.module === "coverage"; model: card.model }
}
