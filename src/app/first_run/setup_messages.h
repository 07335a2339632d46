#pragma once

// The texts the first-run connection stores in the central store. They are
// kept in Chinese, as the engine's own messages are; the first-run screen
// translates the known ones when it shows them.

namespace fw::setup {

// The stage shown from the moment a connection starts until the engine's
// progress document says otherwise.
inline constexpr const char* kFirstStage = "正在验证 Canvas 连接";

inline constexpr const char* kTokenMissingMessage = "请粘贴 Canvas Access Token。";
inline constexpr const char* kLaunchFailedMessage = "无法启动连接，请重新打开 Fernwhistle 后尝试。";
inline constexpr const char* kConnectionFailedMessage = "无法连接 Canvas。请检查地址和 Access Token，然后重新尝试。";

// The engine's progress document, in the project's data folder.
inline constexpr const char* kProgressDocument = "setup_progress.json";
// The engine module that performs the first connection.
inline constexpr const char* kSetupModule = "engine/beta_support.pyc";

} // namespace fw::setup
