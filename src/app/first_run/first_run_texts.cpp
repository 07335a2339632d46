/*
 * Supplies the first-run screen's wording as Chinese and English pairs and picks one by the
 * language preference. Two complete sets exist, one for students and one for internal tests, and a
 * flag selects between them. The button label also depends on the connection's state, and the
 * version lines are put together from the values passed in or read from the bundle.
 */
#include "first_run_texts.h"

#include "core/bilingual_text.h"
#include "core/canvas_host.h"
#include "platform/bundle.h"

namespace fw {
namespace {

// Both sets are filled by position, so their eight pairs must keep the same order. The third pair,
// a notice in the internal set, is empty here.
const FirstRunVariantTexts kStudentFacing{
    {"连接你的课程", "Connect your courses"},
    {"课程、任务和重要截止，一处查看。", "Courses, tasks, and important deadlines in one place."},
    {"", ""},
    {"学校 Canvas 地址", "School Canvas address"},
    {"仅输入你自己的 Access Token", "Enter only your own Access Token"},
    {"连接方式与限制", "Connection methods and limits"},
    {"只在本机安全框输入；不要发给网站、开发者、聊天或 AI。学校密码与验证码由你在官方页面处理。",
     "Enter it only in the secure field on this computer. Do not send it to websites, developers, chat, or AI. "
     "Handle school passwords and verification codes on official pages."},
    {"首次连接会读取你有权限查看的课程与任务。完成后请核对课程和来源覆盖；未连接的平台仍需自行检查。",
     "The first connection reads courses and tasks you can access. Review courses and source coverage "
     "afterward; unconnected platforms still need separate checks."},
};

const FirstRunVariantTexts kInternalTest{
    {"连接你的 Canvas", "Connect your Canvas"},
    {"课程、任务与提醒，都在这里。 ", "Courses, tasks, and reminders in one place. "},
    {"Internal Test · 非正式发布。多用户 Canvas 授权门槛仍未解决；Token 路线仅供本人开发测试。",
     "Internal Test · not a public release. Multi-user Canvas authorization remains unresolved; the Token "
     "route is for personal development testing."},
    {"Canvas 地址", "Canvas address"},
    {"粘贴你的 Access Token", "Paste your own Access Token"},
    {"如何获取 Canvas Token？", "How do I get a Canvas Token?"},
    {"Token 只输入上方安全连接框。不要发给开发者、聊天或 AI，也不要写进反馈描述。",
     "Enter the Token only in the secure connection field above. Keep it out of developer messages, chat, AI, "
     "and feedback."},
    {"Token 仅保存在这台电脑，用于连接你填写的 Canvas。\n首次连接可能需要一分钟，请保持网络连接。",
     "The Token stays on this computer and connects to the Canvas address you enter.\nThe first connection may take "
     "a minute. Keep your network connection available."},
};

// The stages the engine reports while it connects, in the order it reaches them.
constexpr TextPair kStages[] = {
    {"正在验证 Canvas 连接", "Verifying the Canvas connection"},
    {"正在读取课程", "Reading courses"},
    {"正在读取课程与任务", "Reading courses and tasks"},
    {"正在整理任务", "Organizing tasks"},
    {"正在完成首次同步", "Completing the initial sync"},
};
// Shown while connecting when the reported stage is not in the table, so an unfamiliar stage never
// reaches the button as raw text.
constexpr TextPair kConnectingStage{"连接处理中…", "Connecting…"};
constexpr TextPair kTryAgain{"重新尝试", "Try again"};
constexpr TextPair kConnectAndSync{"连接并同步", "Connect and sync"};

} // namespace

// The reference points to a constant with static lifetime, so callers may keep it.
const FirstRunVariantTexts& firstRunVariantTexts(bool studentFacing)
{
    return studentFacing ? kStudentFacing : kInternalTest;
}

QString pickText(const TextPair& pair, const UILanguagePreference& preference)
{
    return bilingualText(QString::fromUtf8(pair.chinese), QString::fromUtf8(pair.english), preference);
}

// The stage is matched by its exact Chinese text, whatever the interface language. While
// connecting, "正在读取课程" gives "Reading courses" in English and an empty stage gives "Connecting…".
// Otherwise the stage is ignored, and a message turns "Connect and sync" into "Try again".
QString connectButtonLabel(bool connecting, const QString& stage, bool hasMessage,
                           const UILanguagePreference& preference)
{
    if (connecting) {
        for (const TextPair& known : kStages) {
            if (stage == QString::fromUtf8(known.chinese))
                return pickText(known, preference);
        }
        return pickText(kConnectingStage, preference);
    }
    return pickText(hasMessage ? kTryAgain : kConnectAndSync, preference);
}

QString addressPlaceholder()
{
    return QStringLiteral("https://") + QLatin1String(kCanvasHostExample);
}

QString betaVersionLabel(const QString& version, const QString& build, const UILanguagePreference& preference)
{
    // The Chinese form uses full-width brackets without a space before them. Version 1.2 with
    // build 34 gives "Fernwhistle 1.2（34）· Beta" and "Fernwhistle 1.2 (34) · Beta".
    const QString head = QStringLiteral("Fernwhistle ") + version;
    return bilingualText(head + QStringLiteral("（") + build + QStringLiteral("）· Beta"),
                         head + QStringLiteral(" (") + build + QStringLiteral(") · Beta"), preference);
}

QString betaVersionLabel(const UILanguagePreference& preference)
{
    return betaVersionLabel(Bundle::infoString("CFBundleShortVersionString"), Bundle::infoString("CFBundleVersion"),
                            preference);
}

// The line is the same in both languages. An empty version reads "Fernwhistle Internal Test · RC",
// so the separator is never left without text after it.
QString internalVersionLine(const QString& version)
{
    return QStringLiteral("Fernwhistle Internal Test · ") + (version.isEmpty() ? QStringLiteral("RC") : version);
}

} // namespace fw
