#pragma once
// Adds an authority (a PEM file) to the machine's trusted roots of this wine prefix, as an
// administrator adds a shop's own one: the product itself trusts only what Windows trusts.
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

inline bool trustAuthority(const std::wstring& pemPath) {
    std::ifstream in(std::filesystem::path(pemPath), std::ios::binary);
    const std::string pem{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    DWORD size = 0;
    if (pem.empty() || !CryptStringToBinaryA(pem.c_str(), static_cast<DWORD>(pem.size()),
                                             CRYPT_STRING_BASE64HEADER, nullptr, &size, nullptr, nullptr)) {
        return false;
    }
    std::vector<BYTE> der(size);
    if (!CryptStringToBinaryA(pem.c_str(), static_cast<DWORD>(pem.size()), CRYPT_STRING_BASE64HEADER,
                              der.data(), &size, nullptr, nullptr)) {
        return false;
    }
    return CertAddEncodedCertificateToSystemStoreW(L"ROOT", der.data(), size) != FALSE;
}
