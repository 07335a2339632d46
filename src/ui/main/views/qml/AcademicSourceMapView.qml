pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Fernwhistle.Layouts
import Fernwhistle.Main

// The academic source map: one collapsed group per course, one collapsed
// group per source inside it.
ColumnLayout {
    id: map
    required property SourceMapModel model
    readonly property sourceMap texts: model.map
    spacing: 13

    Label {
        text: map.texts.title
        textFormat: Text.PlainText
        font.pixelSize: Theme.sectionSize
        font.weight: Font.DemiBold
    }
    NoteLabel { text: map.texts.intro; font.pixelSize: Theme.headingSize }
    Repeater {
        model: map.texts.courses
        DisclosureGroup {
            id: course
            required property sourceMapCourse modelData
            required property int index
            objectName: "sourceMapCourse-" + index
            expansionKey: "sourceMap/" + modelData.key
            Layout.fillWidth: true
            pixelSize: Theme.headingSize
            title: modelData.title
            NoteLabel { Layout.topMargin: 8; text: course.modelData.gradeLine }
            // Built when opened: the map can list its display limit of
            // courses.
            Repeater {
                model: course.expanded ? course.modelData.sources : []
                SourceMapSource {
                    courseIndex: course.index
                    mapModel: map.model
                    onEvidenceActivated: (source, evidence) => map.model.openEvidence(course.index, source, evidence)
                    onFallbackActivated: (url, taskState) => map.model.openFallback(url, taskState)
                    onConnectActivated: source => map.model.connectSource(course.index, source)
                    onFreshActivated: source => map.model.freshSource(course.index, source)
                }
            }
        }
    }
    // Only when the host offered the report folder and its regeneration.
    Repeater {
        model: map.model.coverageReport !== null ? 1 : 0
        CoverageDiagnosticsLauncher { model: map.model.coverageReport }
    }
}
