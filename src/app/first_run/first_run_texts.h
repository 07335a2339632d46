#pragma once

// Every text of the first-run connection screen, as Chinese-English pairs,
// for its two variants: the student-facing one (bundle flag
// "FernwhistleStudentFacing") and the internal test one.

#include <QString>

namespace fw {

class UILanguagePreference;

struct TextPair {
    const char* chinese;
    const char* english;
};

// The texts that differ between the variants; the same names in both.
struct FirstRunVariantTexts {
    TextPair title;
    TextPair subtitle;
    TextPair notice;          // internal test only (empty texts otherwise)
    TextPair addressLabel;
    TextPair tokenPlaceholder;
    TextPair helpLink;
    TextPair tokenNote;
    TextPair footerNote;
};

const FirstRunVariantTexts& firstRunVariantTexts(bool studentFacing);

inline constexpr TextPair kShareFeedback{"反馈问题", "Share feedback"};
inline constexpr TextPair kViewOriginalMessage{"查看原始服务提示", "View original service message"};
// The same in both languages.
inline constexpr const char* kTokenLabel = "Access Token";

QString pickText(const TextPair& pair, const UILanguagePreference& preference);

// The connect button's label: the stage while connecting (the known stages
// translated, anything else a generic "connecting"), else "Try again" after
// a message, else "Connect and sync".
QString connectButtonLabel(bool connecting, const QString& stage, bool hasMessage,
                           const UILanguagePreference& preference);

// The address field's placeholder, an example school Canvas address; the
// same in both languages.
QString addressPlaceholder();

// "Fernwhistle <version>（<build>）· Beta", or " (<build>) · Beta" in English.
QString betaVersionLabel(const QString& version, const QString& build, const UILanguagePreference& preference);
// The same from the bundle's Info.plist.
QString betaVersionLabel(const UILanguagePreference& preference);

// "Fernwhistle Internal Test · <version>", "RC" when the version is missing.
QString internalVersionLine(const QString& version);

} // namespace fw
