#pragma once

namespace tama {

// The host activity whose static methods the device-service helpers call. The four names are one
// class; the helpers name it in their log lines. The desktop bridge has a single host, so the
// name selects nothing there.
inline constexpr const char* AppActivityClassName = "jp/nyamori/app/AppActivity";
inline constexpr const char* MaioAppActivityClassName = AppActivityClassName;
inline constexpr const char* ShareAppActivityClassName = AppActivityClassName;
inline constexpr const char* VideoAdAppActivityClassName = AppActivityClassName;

} // namespace tama
