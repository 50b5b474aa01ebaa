/*
 * Converts between UTF-8 and UTF-16 with Win32 in two passes: one call measures the output, a
 * second fills a buffer of that size.
 */
#pragma once
#include <windows.h>

#include <string>

namespace pelvoran::host {

// UTF-8 and UTF-16 for the plugins' Win32 calls; an invalid text gives an empty one.
inline std::wstring wideText(const std::string& text) {
    // MB_ERR_INVALID_CHARS makes ill-formed input measure 0, giving an empty result, as an empty
    // input does.
    const int size = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(),
                                         static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(size > 0 ? size : 0), L'\0');
    if (size > 0) {
        MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()),
                            wide.data(), size);
    }
    return wide;
}

inline std::string utf8Text(const std::wstring& text) {
    // WC_ERR_INVALID_CHARS makes an unpaired surrogate fail the measure, so the result is empty.
    const int size = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text.data(),
                                         static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<size_t>(size > 0 ? size : 0), '\0');
    if (size > 0) {
        WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()),
                            utf8.data(), size, nullptr, nullptr);
    }
    return utf8;
}

}  // namespace pelvoran::host
