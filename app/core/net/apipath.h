#pragma once
#include <QString>
#include <QStringList>
#include <concepts>
#include <cstddef>
#include <optional>

namespace pelvoran {

// The fixed start of a request path as the program spells it ("auth/me", "customer-files"): words of
// a-z, 0-9 and "-" joined by single "/". Made only from a literal and checked when it is compiled, so
// no value from the server or the user can ever add a "/", "?", "#" or "%" to a path.
class FixedPath {
public:
    template <std::size_t N>
    // NOLINTNEXTLINE(google-explicit-constructor): a literal stands for its path
    consteval FixedPath(const char (&text)[N]) : m_text(text), m_size(N - 1) {
        if (!wellFormed(text, N - 1)) {
            throw "a fixed path is words of a-z, 0-9 and - joined by single /";
        }
    }

    [[nodiscard]] QStringList segments() const;

private:
    static consteval bool wellFormed(const char* text, std::size_t size) {
        if (size == 0 || text[0] == '/' || text[size - 1] == '/') {
            return false;
        }
        for (std::size_t i = 0; i < size; ++i) {
            const char c = text[i];
            const bool word = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
            if (!word && !(c == '/' && text[i + 1] != '/')) {
                return false;
            }
        }
        return true;
    }

    const char* m_text;
    std::size_t m_size;
};

// A request path under "/api/": a fixed start, then values that each stand as exactly one segment
// (percent-encoded, "/" included), as in ApiPath{"customer-files", fileId, "assets", assetId}. A value
// that is empty, "." or ".." would still change the path: such a path is not valid(), and a request
// made with it fails with FormatError before anything is sent.
class ApiPath {
public:
    template <typename... Values>
    requires(std::convertible_to<const Values&, QString>&&...)
        // NOLINTNEXTLINE(google-explicit-constructor)
        ApiPath(FixedPath fixed, const Values&... values)
        : m_segments(fixed.segments()) {
        (append(QString(values)), ...);
    }

    // A path as the app wrote it into the journal (text()); none when it is not exactly such a text.
    [[nodiscard]] static std::optional<ApiPath> fromText(const QString& text);

    [[nodiscard]] bool valid() const { return m_valid; }
    // FormatError unless valid().
    void check() const;
    // The segments' values, decoded.
    [[nodiscard]] const QStringList& segments() const { return m_segments; }
    // Encoded segments joined by "/": what is sent after "/api/" and what the journal stores.
    [[nodiscard]] QString text() const;

    bool operator==(const ApiPath&) const = default;

private:
    ApiPath() = default;
    void append(const QString& value);

    QStringList m_segments;
    bool m_valid = true;
};

}  // namespace pelvoran
