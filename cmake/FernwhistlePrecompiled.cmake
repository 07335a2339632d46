# Precompiled headers: Qt's and nlohmann-json's headers are most of what each
# source file parses, so each target compiles them once instead of once per
# source file.

set(FW_PCH_CORE_HEADERS
  <algorithm> <functional> <map> <memory> <optional> <string> <vector>
  <QByteArray> <QDateTime> <QDir> <QFile> <QFileInfo> <QHash> <QList> <QObject>
  <QPointer> <QSet> <QString> <QStringList> <QUrl> <QVariant> <QVariantMap>
  <nlohmann/json.hpp>)

set(FW_PCH_QUICK_HEADERS
  ${FW_PCH_CORE_HEADERS}
  <QAbstractListModel> <QGuiApplication> <QQmlEngine> <QQuickItem> <QQuickWindow>
  <QtQml/qqmlregistration.h>)

# The test programs' headers: GoogleTest besides.
set(FW_PCH_TEST_HEADERS ${FW_PCH_CORE_HEADERS} <QTemporaryDir> <gtest/gtest.h>)
set(FW_PCH_TEST_GUI_HEADERS ${FW_PCH_TEST_HEADERS} <QGuiApplication> <QImage>)
set(FW_PCH_TEST_QUICK_HEADERS ${FW_PCH_QUICK_HEADERS} <QTemporaryDir> <gtest/gtest.h>)

# fw_precompile_headers(<target> CORE|QUICK|TEST|TEST_GUI|TEST_QUICK)
# Each kind needs its Qt modules (and GoogleTest) on the target's include path.
function(fw_precompile_headers target kind)
  target_precompile_headers(${target} PRIVATE ${FW_PCH_${kind}_HEADERS})
endfunction()

# Unity builds: a library's sources compile in batches, so the templates and
# inline code they share (Qt's containers, nlohmann-json) are instantiated and
# optimised once per batch instead of once per file. Off for quick
# incremental work on one file.
option(FERNWHISTLE_UNITY_BUILD "Compile the libraries' sources in batches" ON)

# fw_unity_build(<target> [EXCLUDE <sources...>])
# EXCLUDE: sources whose file-local names clash with a neighbour's.
function(fw_unity_build target)
  cmake_parse_arguments(ARG "" "" "EXCLUDE" ${ARGN})
  set_target_properties(${target} PROPERTIES UNITY_BUILD ${FERNWHISTLE_UNITY_BUILD} UNITY_BUILD_BATCH_SIZE 8)
  if(ARG_EXCLUDE)
    set_source_files_properties(${ARG_EXCLUDE} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endif()
endfunction()
