#pragma once

// The announcement views' own texts, each in Chinese and English.

#include <QString>

namespace fw {

class UILanguagePreference;

struct AnnouncementTexts {
    QString title;              // window, header button and settings label
    QString checkButton;
    QString explanation;
    QString sourceNotValid;     // window
    QString noActiveItem;       // window
    QString unavailable;        // status "unavailable"
    QString storageFailed;      // status "storage_failed"
    QString offeredVersion;     // prefix
    QString digest;             // prefix
    QString downloadButton;
    QString dismissButton;
    QString countSuffix;        // settings summary
    QString settingsNotValid;   // settings summary
    QString settingsButton;
    QString laterButton;        // alert
};

AnnouncementTexts announcementTexts(const UILanguagePreference& language);

} // namespace fw
